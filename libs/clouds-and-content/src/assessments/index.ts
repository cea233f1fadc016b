export { AssessmentTile, type AssessmentTileProps, type AssessmentTileSize } from './AssessmentTile';
export { AssessmentResourceTile, type AssessmentResourceTileProps } from './AssessmentResourceTile';
export { AssessmentGroup, type AssessmentGroupProps } from './AssessmentGroup';
export { AssessmentGroupResource, type AssessmentGroupResourceProps } from './AssessmentGroupResource';
export { TeacherOverview, type TeacherOverviewProps } from './TeacherOverview';
export {
  latestAttempt,
  attemptLabel,
  attemptStatus,
  averageScore,
  summarizeProgress,
  type AssessmentProgress,
  type OverviewAttempt,
  type AttemptStatus,
  type ProgressSummary,
} from './attemptStatus';
export { mapWithConcurrency, MAX_OPEN_REQUESTS } from './mapWithConcurrency';
export { loadAssessmentGroup, loadClassProgress, type PlatformAccess, type ClassResource, type AssessmentGroupLoad } from './platformRequests';
export { HOME_SCROLL_CONTAINER_ID } from './openAssessment';
