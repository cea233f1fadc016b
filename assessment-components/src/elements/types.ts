import type { ComponentType, ReactNode } from 'react';
import type { FieldValues, UseFormReturn } from 'react-hook-form';
import type { ZodType } from 'zod';
import type { AnswerAnnotation, AttemptAnswer, QuillmereAttempt, UploadDoc } from '../model';

/**
 * Any element of the question tree as the views read it: the records of every kind fit, with the
 * marks of questions and the children of sections where they have them.
 */
export interface ElementInstance {
  id: string;
  type: string;
  extraAttributes: Record<string, unknown>;
  correctAnswer?: unknown;
  passMark?: number;
  maxMarks?: number;
  gradeContribution?: number;
  uploadIds?: string[];
  uploadDocs?: UploadDoc[];
  content?: ElementInstance[];
}

/** Hands an answer value to the form: the element id, the value, and whether to autosave (yes unless told). */
export type SubmitValue = (elementId: string, value: unknown, autosave?: boolean) => void;

/** What the form runtime hands a question's learner input. */
export interface FormComponentProps {
  elementInstance: ElementInstance;
  questionNumber: string | null;
  /** The saved answer, or the type's starting value. */
  defaultValue: unknown;
  submitValue: SubmitValue;
  /** The runtime's verdict after a submit attempt. */
  isInvalid: boolean;
  isFormInitialized: boolean;
  /** The answer was carried over from an earlier attempt; the input is read-only. */
  isAutofilled: boolean;
  currentAttempt: QuillmereAttempt | undefined;
  bestAttempt: QuillmereAttempt | undefined;
  handleFileUpload?: (file: File) => Promise<UploadDoc>;
  /** The documents of the saved answer. */
  uploadDocs: UploadDoc[];
  formMethods: Pick<UseFormReturn<FieldValues>, 'setError' | 'getValues' | 'clearErrors'>;
  /** A group inside another group. */
  isNestedFieldGroup?: boolean;
}

/** What a read-only view of an answer is handed. */
export interface ReviewComponentProps {
  elementInstance: ElementInstance;
  questionNumber: string | null;
  studentAnswer: AttemptAnswer | undefined;
  isMarkingComplete?: boolean;
  isAutofilled?: boolean;
  /** Every answer of the attempt. */
  answers?: AttemptAnswer[];
  showExpectedAnswer?: boolean;
  expectedAnswer?: unknown;
  afterNotes?: ReactNode;
  /** Documents to look the answer's files up in, when the answer carries none of its own. */
  uploadDocs?: UploadDoc[];
}

/** A marker's change to one answer. */
export interface AnswerUpdate {
  /** The answer's id, or "temp:" and the element id when it has none yet. */
  id?: string;
  contentId: string;
  type?: string;
  answer?: unknown;
  marks?: number | null;
  criterionResults?: AttemptAnswer['criterionResults'];
  notes?: string | null;
  annotations?: AnswerAnnotation[] | null;
  plagiarismReport?: unknown;
  uploadIds?: string[] | null;
  feedbackDocumentIds?: string[] | null;
  uploadDocs?: UploadDoc[] | null;
  /** Recomputes the changed fields from the newest stored answer. */
  resolve?: (stored: AttemptAnswer | undefined) => Partial<Omit<AnswerUpdate, 'resolve' | 'contentId'>>;
}

/** What a marking view is handed. */
export interface GradingComponentProps {
  elementInstance: ElementInstance;
  questionNumber: string | null;
  studentAnswer: AttemptAnswer | undefined;
  onGradeChange?: (update: AnswerUpdate) => void;
  previousAttempts?: QuillmereAttempt[];
  currentAttempt?: QuillmereAttempt;
  retryOnly?: boolean;
  uploadDocs?: UploadDoc[];
  afterNotes?: ReactNode;
  /** The upload function of the marking screen, when it has one. */
  handleFileUpload?: (file: File) => Promise<UploadDoc>;
  /** The marker's permissions, such as "VET:Annotate". */
  permissions?: string[];
  /** Opens a page of the host, such as the annotator. */
  navigate?: (to: string, options?: { state?: unknown }) => void;
  /** Inside a group's list: only the label, the helper text and the trainer notes head it. */
  isInGroup?: boolean;
  /** The ids of questions the student did not choose. */
  unselectedIds?: ReadonlySet<string>;
  /** Every answer of the attempt. */
  answers?: AttemptAnswer[];
}

/** What a trainer-guide view is handed. */
export interface TrainerGuideComponentProps {
  elementInstance: ElementInstance;
  questionNumber: string | null;
}

/** The export options of generated documents. */
export interface ExportOptions {
  [option: string]: unknown;
}

/** Renders an answer of one type; registered with `registerAnswerRenderer`. */
export type AnswerRenderer = (props: { element: ElementInstance; value: unknown; uploadDocs?: UploadDoc[] }) => ReactNode;

/** One element type: its default data, its views, its export pieces and its checks. */
export interface FormElementDefinition {
  type: string;
  construct: (id: string, attributes?: Record<string, unknown>) => ElementInstance;
  designerBtnElement: { icon?: ComponentType<{ className?: string }>; label: string; /** The designer's grouping, such as "experimental". */ category?: string };
  formComponent: ComponentType<FormComponentProps>;
  reviewComponent?: ComponentType<ReviewComponentProps>;
  gradingComponent?: ComponentType<GradingComponentProps>;
  trainerGuideComponent?: ComponentType<TrainerGuideComponentProps>;
  /** A piece of the PDF export. */
  exportComponent?: ComponentType<{ elementInstance: ElementInstance; questionNumber: string | null; options?: ExportOptions }>;
  /**
   * What this type adds to the document export: DOCX paragraphs (or tables) to place inside the
   * common question block, which the document exporter owns.
   */
  wordExport?: (element: ElementInstance, questionNumber: string | null, options?: ExportOptions) => Promise<unknown[]>;
  /** Whether a value satisfies the element (required or not, as the element says). */
  validate: (element: ElementInstance, value: unknown) => boolean;
  /** The schema of the element's answer value. */
  baseSchema: (element: ElementInstance) => ZodType;
  answerRenderer?: AnswerRenderer;
  /** An answer to show in the authoring preview: right in every part but the last. */
  mockAnswer?: (element: ElementInstance) => unknown;
  /** Display types carry no answer and take no number. */
  isDisplay?: boolean;
}
