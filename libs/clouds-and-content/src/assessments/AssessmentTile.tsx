import { assessmentQueryKeys } from '@quillmere/assessment-components/model';
import { Badge, Button, cn } from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { ClipboardCheck, Ellipsis, PenLine } from 'lucide-react';
import { useRef, useState, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import { AssessmentInfoDialog } from './AssessmentInfoDialog';
import { latestAttempt, scoreText } from './attemptStatus';
import { assessmentRoute, rememberTileOrigin } from './openAssessment';
import { loadStudentAttempts } from './platformRequests';
import { studentTileStatus, TILE_STATUS_STYLES, tileAccessibleName, tileContextLine, viewerOf, type TileStatus } from './tileStatus';
import { useSignedInViewer } from './usePlatformAccess';

export type AssessmentTileSize = 'small' | 'medium' | 'large';

export interface AssessmentTileProps {
  resourceId: string;
  title?: string | null;
  courseName?: string | null;
  assessmentCode?: string | null;
  unitCode?: string | null;
  description?: string | null;
  learnerInstructions?: string | null;
  trainerInstructions?: string | null;
  /**
   * The home page's choice to leave titles off below the tiles. An assessment tile carries its
   * title on its face, as a book's cover does, so the title shows either way.
   */
  hideTitle?: boolean;
  size?: AssessmentTileSize;
  /** The tile is task N of a group. */
  taskNumber?: number;
}

const TILE_WIDTH: Record<string, string> = {
  small: 'qm-w-[5rem] lg:qm-w-[7rem]',
  medium: 'qm-w-[7rem] lg:qm-w-[9rem]',
  large: 'qm-w-[11rem]',
};

/** Badge colours per family; the frame uses the family's ring. */
const BADGE: Record<string, string> = {
  slate: 'qm-bg-slate-100 qm-text-slate-700 qm-border-slate-200',
  blue: 'qm-bg-blue-100 qm-text-blue-800 qm-border-blue-200',
  purple: 'qm-bg-purple-100 qm-text-purple-800 qm-border-purple-200',
  green: 'qm-bg-green-100 qm-text-green-800 qm-border-green-200',
  red: 'qm-bg-red-100 qm-text-red-800 qm-border-red-200',
  amber: 'qm-bg-amber-100 qm-text-amber-900 qm-border-amber-200',
};
const FRAME: Record<string, string> = {
  blue: 'qm-border-blue-300 qm-from-blue-50',
  purple: 'qm-border-purple-300 qm-from-purple-50',
  green: 'qm-border-green-300 qm-from-green-50',
  red: 'qm-border-red-300 qm-from-red-50',
  amber: 'qm-border-amber-300 qm-from-amber-50',
  neutral: 'qm-border-slate-200 qm-from-slate-50',
};

export function StatusBadge({ status, className }: { status: TileStatus; className?: string }) {
  return (
    <Badge variant="outline" className={cn('qm-max-w-full qm-px-1.5 qm-py-0.5 qm-text-[0.65rem] qm-leading-tight', BADGE[TILE_STATUS_STYLES[status].badge], className)}>
      {status}
    </Badge>
  );
}

/** One assessment on the home page: its status for the signed-in user, and a click opens it. */
export function AssessmentTile(props: AssessmentTileProps) {
  const { resourceId, title, courseName, size, taskNumber } = props;
  const { access, userId, role } = useSignedInViewer();
  const viewer = viewerOf(role);
  const navigate = useNavigate();
  const tileRef = useRef<HTMLDivElement>(null);
  const [info, setInfo] = useState(false);

  const attempts = useQuery({
    queryKey: assessmentQueryKeys.attempts(resourceId, userId ?? ''),
    queryFn: ({ signal }) => loadStudentAttempts({ ...access, signal }, resourceId, userId!),
    enabled: viewer === 'student' && !!access.accessToken && !!userId,
    refetchOnMount: 'always',
  });

  const status: TileStatus | undefined =
    viewer === 'teacher'
      ? 'View submissions'
      : viewer === 'student'
        ? studentTileStatus({ isLoading: attempts.isPending, isError: attempts.isError, attempts: attempts.data })
        : undefined;
  const context = tileContextLine(viewer, status, courseName);
  const score = viewer === 'student' && attempts.data ? scoreText(latestAttempt(attempts.data)) : undefined;
  const shownTitle = title?.trim() || 'Assessment';
  const frame = FRAME[status ? TILE_STATUS_STYLES[status].frame : 'blue'];
  const Icon = viewer === 'teacher' || taskNumber !== undefined ? ClipboardCheck : PenLine;

  const open = () => {
    rememberTileOrigin(tileRef.current, resourceId);
    navigate(assessmentRoute(resourceId));
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      open();
    }
  };

  return (
    <div ref={tileRef} className={cn('qm-flex qm-shrink-0 qm-flex-col qm-gap-1.5', TILE_WIDTH[size ?? 'medium'] ?? TILE_WIDTH.medium)} data-testid="assessment-tile" data-assessment-id={resourceId}>
      <button
        type="button"
        aria-label={tileAccessibleName(title, viewer, status, context)}
        onClick={open}
        onKeyDown={onKeyDown}
        className={cn(
          'qm-relative qm-flex qm-aspect-[3/4] qm-w-full qm-flex-col qm-overflow-hidden qm-rounded-md qm-border-2 qm-bg-gradient-to-b qm-to-white qm-p-1.5 qm-text-left qm-shadow-sm qm-transition-shadow hover:qm-shadow-md',
          'focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring focus-visible:qm-ring-offset-2',
          frame,
        )}
      >
        {taskNumber === undefined ? (
          <>
            {status && <StatusBadge status={status} className="qm-self-start" />}
            <span className="qm-flex qm-flex-1 qm-flex-col qm-items-center qm-justify-center qm-gap-1 qm-text-primary-900">
              <Icon className="qm-h-7 qm-w-7 qm-text-primary" aria-hidden />
              <span className="qm-text-[0.65rem] qm-font-bold qm-tracking-[0.12em]">ASSESSMENT</span>
              {score && <span className="qm-text-sm qm-font-semibold">{score}</span>}
            </span>
            <span className="qm-flex qm-flex-col qm-gap-0.5 qm-border-t qm-border-black/5 qm-pt-1">
              <span className="qm-line-clamp-2 qm-text-xs qm-font-semibold qm-leading-tight">{shownTitle}</span>
              {context && <span className="qm-line-clamp-2 qm-text-[0.65rem] qm-leading-tight qm-text-muted-foreground">{context}</span>}
            </span>
          </>
        ) : (
          <>
            <span className="qm-flex qm-items-center qm-gap-1 qm-text-xs qm-font-bold qm-text-primary-900">
              <Icon className="qm-h-4 qm-w-4 qm-text-primary" aria-hidden />
              Task {taskNumber}
            </span>
            <span className="qm-mt-1 qm-line-clamp-3 qm-text-sm qm-font-semibold qm-leading-tight">{shownTitle}</span>
            <span className="qm-flex qm-min-h-0 qm-flex-1 qm-items-center qm-justify-center" aria-hidden>
              <Icon className="qm-h-9 qm-w-9 qm-text-primary/20" />
            </span>
            {score && <span className="qm-text-[0.7rem] qm-text-muted-foreground">Score {score}</span>}
            {status && <StatusBadge status={status} className="qm-mt-1 qm-self-start" />}
          </>
        )}
      </button>
      <div className="qm-flex qm-min-w-0 qm-items-center qm-gap-1">
        <Badge variant="outline" className="qm-min-w-0 qm-truncate qm-bg-background qm-px-1 qm-text-[0.7rem] qm-font-medium qm-text-muted-foreground">
          Assessment
        </Badge>
        <Button
          variant="ghost"
          size="icon"
          className="qm-ml-auto qm-h-7 qm-w-7 qm-shrink-0 qm-text-muted-foreground"
          aria-label={`About ${shownTitle}`}
          title={`About ${shownTitle}`}
          onClick={() => setInfo(true)}
        >
          <Ellipsis className="qm-h-4 qm-w-4" aria-hidden />
        </Button>
      </div>
      {info && <AssessmentInfoDialog {...props} onClose={() => setInfo(false)} />}
    </div>
  );
}
