/** The words of competency grading, shared by the marking and review screens and the documents. */
export const gradingWords = {
  satisfactory: 'Satisfactory',
  notYetSatisfactory: 'Not Yet Satisfactory',
  /** Appended to a total, hence the leading blank. */
  gradeBadgePass: ' ✓ Satisfactory',
  gradeBadgeFail: ' ✗ Not Yet Satisfactory',
  met: 'Met',
  notMet: 'Not met',
  notMarked: 'Not marked',
  requiredForOutcome: 'Required for Satisfactory',
  /** As in "2 of 3 for Satisfactory". */
  forOutcome: 'for Satisfactory',
  /**
   * Competency grading is a judgement, not a score: trainers and students see no per-question
   * marks summary.
   */
  showQuestionGradingSummary: false,
} as const;

export type GradingWords = typeof gradingWords;
