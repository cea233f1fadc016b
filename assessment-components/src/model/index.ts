/**
 * The assessment records and their rules, for code that needs them without the screens: the
 * attempt client, the host pages and the home page's tiles, which import it without the screens.
 */
export * from './elementTypes';
export * from './schemas';
export { gradingWords, type GradingWords } from './gradingWords';
export { PublicError, ApiError } from './errors';
export {
  walkContent,
  practicalFieldsOf,
  questionNumberOf,
  questionNumbers,
  letterOf,
  formatMarks,
  type ContentNode,
  type WalkHandlers,
} from './content';
export { readTime, newestFirst } from './time';
export { assessmentQueryKeys, attemptChangeKeys } from './queryKeys';
export {
  ASSESSMENT_ORIGIN_KEY_PREFIX,
  parseReturnPosition,
  readReturnPosition,
  writeReturnPosition,
  type AssessmentReturnPosition,
} from './returnPosition';
