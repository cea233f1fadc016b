import type {
  AssessmentContent,
  AttemptAnswer,
  AttemptRequest,
  QuillmereAssessment,
  QuillmereAttempt,
  UploadDoc,
} from '../model';

/** A target of the screens' navigation: a step in history, a path, or its parts. */
export type NavigateTarget = number | string | { pathname?: string; search?: string; hash?: string };

export interface NavigateOptions {
  replace?: boolean;
  state?: unknown;
}

/** How a screen moves on; the host maps the screens' own paths onto its routes. */
export type NavigateFn = (to: NavigateTarget, options?: NavigateOptions) => void;

/** The changes a screen asks to make to an attempt, with the action that names them. */
export type AttemptUpdates = Partial<Omit<QuillmereAttempt, 'id' | 'answers'>> & { answers?: AttemptAnswer[] };
export type AttemptAction = 'submitted' | 'graded' | 'reopened' | (string & {});

export interface AttemptSelectionProps {
  assessmentId: string;
  cmid: string;
  userid: string;
  onGetAttempts: () => Promise<QuillmereAttempt[]>;
  onCreateAttempt: (request: AttemptRequest) => Promise<QuillmereAttempt[]>;
  onGetAssessmentContent: () => Promise<AssessmentContent>;
  contentClassName?: string;
  containerWidth?: number;
  containerHeight?: number;
  navigate: NavigateFn;
}

export interface AssessmentFormContentProps {
  userRTO?: string;
  attemptId?: string;
  navigate: NavigateFn;
  onGetAssessmentContent: () => Promise<AssessmentContent>;
  onGetAttempts: () => Promise<QuillmereAttempt[]>;
  onGetAttempt: (attemptId: string) => Promise<QuillmereAttempt>;
  onUpdateAttempt: (attemptId: string, updates: AttemptUpdates, action?: AttemptAction) => Promise<unknown>;
  onUploadFile: (file: File) => Promise<UploadDoc>;
  className?: string;
  showBackButton?: boolean;
  /** Keep the save status below a host bar 70 pixels high (the default); a host whose page scrolls below its own bar passes false. */
  moodleNavbarOffset?: boolean;
}

export interface AssessmentGraderProps {
  assessmentId: string;
  currentAttemptId: string;
  /** The earlier attempts of the student being marked. */
  queryFn: () => Promise<QuillmereAttempt[]>;
  singleAttemptQueryFn: (attemptId: string) => Promise<QuillmereAttempt>;
  updateFn: (updates: AttemptUpdates, action?: AttemptAction) => Promise<unknown>;
  retryOnly: boolean;
  studentName?: string;
  onNavigateToNextStudent: () => Promise<void>;
  handleFileUpload: (file: File) => Promise<UploadDoc>;
  moodleNavbarOffset?: boolean;
  navigate: NavigateFn;
  /** The first question's number; the attempt's own setting, else 1. */
  startingQuestionNumber?: number;
  className?: string;
  contentClassName?: string;
  /** The marker's permissions, handed to the marking views. */
  permissions?: string[];
}

export interface TeacherPreviewFormProps {
  assessmentId: string;
  onGetAssessment: () => Promise<QuillmereAssessment>;
  navigate: NavigateFn;
  header?: unknown;
  contentClassName?: string;
  showBackButton?: boolean;
  backLabel?: string;
  moodleNavbarOffset?: boolean;
  userRTO?: string;
}

/** A connected user as the grading overview lists them; it keeps those whose `role` is "student". */
export interface GradingUser {
  id: string;
  firstname: string;
  lastname: string;
  email: string;
  grade: null;
  roleid: string;
  role: string;
}

export interface ConsolidatedGradingViewProps {
  assessmentId: string;
  cmid: string;
  users: GradingUser[];
  onGetAttemptsByStudents: (studentIds: string[]) => Promise<Record<string, QuillmereAttempt[]>>;
  onGetAssessmentContent: () => Promise<Pick<AssessmentContent, 'content' | 'assessmentType'>>;
  onCreateAttempt: (request: AttemptRequest) => Promise<QuillmereAttempt[]>;
  onRevertToDraft: (attemptId: string) => Promise<unknown>;
  navigate: NavigateFn;
}

export interface StudentReportProps {
  assessmentId: string;
  student: { firstname: string; lastname: string };
  attempts: QuillmereAttempt[];
  assessment: QuillmereAssessment | undefined;
  isLoading: boolean;
  error: string | undefined;
  onBack: () => void;
  showBackButton?: boolean;
  className?: string;
}
