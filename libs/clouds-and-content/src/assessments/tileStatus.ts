import { attemptStatus, latestAttempt, type OverviewAttempt } from './attemptStatus';

export type TileStatus =
  | 'Not started'
  | 'In progress'
  | 'Submitted'
  | 'Satisfactory'
  | 'Not yet satisfactory'
  | 'Returned'
  | 'Marked'
  | 'View submissions'
  | 'Loading…'
  | 'Status unavailable';

/** The badge's colour family and the frame's, per status. */
export const TILE_STATUS_STYLES: Record<TileStatus, { badge: string; frame: string }> = {
  'Not started': { badge: 'slate', frame: 'blue' },
  'In progress': { badge: 'blue', frame: 'blue' },
  Submitted: { badge: 'purple', frame: 'purple' },
  Satisfactory: { badge: 'green', frame: 'green' },
  'Not yet satisfactory': { badge: 'red', frame: 'red' },
  Returned: { badge: 'amber', frame: 'amber' },
  Marked: { badge: 'green', frame: 'green' },
  'View submissions': { badge: 'blue', frame: 'blue' },
  'Loading…': { badge: 'slate', frame: 'neutral' },
  'Status unavailable': { badge: 'slate', frame: 'neutral' },
};

const FROM_ATTEMPT: Record<ReturnType<typeof attemptStatus>, TileStatus> = {
  'not-started': 'Not started',
  returned: 'Returned',
  'not-satisfactory': 'Not yet satisfactory',
  satisfactory: 'Satisfactory',
  marked: 'Marked',
  'to-mark': 'Submitted',
  'in-progress': 'In progress',
};

export type TileViewer = 'teacher' | 'student' | 'other';

export const viewerOf = (role: string | undefined): TileViewer => (role === 'Teacher' ? 'teacher' : role === 'Student' ? 'student' : 'other');

/** A student's status from the load of their attempts. */
export function studentTileStatus(load: { isLoading: boolean; isError: boolean; attempts: readonly OverviewAttempt[] | undefined }): TileStatus {
  if (load.isError) return 'Status unavailable';
  if (load.isLoading || !load.attempts) return 'Loading…';
  return FROM_ATTEMPT[attemptStatus(latestAttempt(load.attempts))];
}

/** The line under a tile's title. */
export function tileContextLine(viewer: TileViewer, status: TileStatus | undefined, courseName: string | null | undefined): string {
  if (viewer === 'teacher') return 'Open grading overview';
  if (viewer === 'other') return courseName?.trim() || 'Online assessment';
  switch (status) {
    case 'In progress':
      return 'Continue assessment';
    case 'Submitted':
      return 'Awaiting marking';
    case 'Returned':
      return 'Review feedback';
    case 'Not started':
      return 'Ready to start';
    case 'Satisfactory':
    case 'Marked':
    case 'Not yet satisfactory':
      return 'View feedback';
    default:
      return status ?? '';
  }
}

/** The tile's accessible name: the title, and for students and teachers the status and context. */
export function tileAccessibleName(title: string | null | undefined, viewer: TileViewer, status: TileStatus | undefined, context: string): string {
  const name = title?.trim() || 'VET Assessment';
  return viewer === 'other' || !status ? name : `${name}, ${status}, ${context}`;
}
