/**
 * The query-cache entries the assessment tiles, the page frame and the pages share. Every entry
 * under "assessment" and "assessment-shell" holds the whole assessment record, so a tile and a
 * page never overwrite each other's shape.
 */
export const assessmentQueryKeys = {
  assessmentShell: (assessmentId: string) => ['assessment-shell', assessmentId] as const,
  assessment: (assessmentId: string) => ['assessment', assessmentId] as const,
  attempts: (assessmentId: string, studentId: string) => ['attempts', assessmentId, studentId] as const,
  /** The prefix of every student's attempts entry. */
  allAttempts: () => ['attempts'] as const,
  attempt: (attemptId: string) => ['attempt', attemptId] as const,
  studentReportUsers: (assessmentId: string, userId: string) => ['student-report-users', assessmentId, userId] as const,
  assessmentGroup: (resourceId: string) => ['assessment-group', resourceId] as const,
  teacherCloudProgress: (userId: string, cloudId: string, resources: readonly string[], studentIds: readonly string[]) =>
    ['teacher-cloud-progress', userId, cloudId, resources, studentIds] as const,
};

/** What a change of an attempt makes stale: that attempt and every student's attempt list. */
export function attemptChangeKeys(attemptId: string): ReadonlyArray<readonly unknown[]> {
  return [assessmentQueryKeys.attempt(attemptId), assessmentQueryKeys.allAttempts()];
}
