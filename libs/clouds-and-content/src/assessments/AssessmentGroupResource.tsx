import { assessmentQueryKeys } from '@quillmere/assessment-components/model';
import { Button } from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { AssessmentGroup, type AssessmentGroupProps } from './AssessmentGroup';
import { loadAssessmentGroup } from './platformRequests';
import { useSignedInViewer } from './usePlatformAccess';

export interface AssessmentGroupResourceProps extends Omit<AssessmentGroupProps, 'name' | 'assessmentIds'> {
  resourceId: string;
  /** Told the group's member ids, none while it failed and none when the group goes away. */
  onAssessmentIdsChange: (groupId: string, assessmentIds: readonly string[]) => void;
}

/** A group resource of a cloud: loads the group and tells the card which assessments it holds. */
export function AssessmentGroupResource({ resourceId, onAssessmentIdsChange, ...display }: AssessmentGroupResourceProps) {
  const { access } = useSignedInViewer();
  const group = useQuery({
    queryKey: assessmentQueryKeys.assessmentGroup(resourceId),
    queryFn: ({ signal }) => loadAssessmentGroup(resourceId, { ...access, signal }),
    enabled: !!access.accessToken,
  });

  const report = useRef(onAssessmentIdsChange);
  report.current = onAssessmentIdsChange;
  const ids = group.data?.assessmentIds;
  const key = group.isError ? 'failed' : (ids?.join(',') ?? '');
  useEffect(() => {
    report.current(resourceId, group.isError ? [] : (ids ?? []));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [resourceId, key]);
  useEffect(() => () => report.current(resourceId, []), [resourceId]);

  if (group.isError) {
    return (
      <div role="alert" className="qm-flex qm-items-center qm-gap-2 qm-rounded-lg qm-border qm-border-destructive/30 qm-bg-destructive/5 qm-p-2.5 qm-text-sm" data-testid="assessment-group">
        <span>Unable to load assessment group.</span>
        <Button variant="outline" size="sm" className="qm-h-7" onClick={() => void group.refetch()}>
          Retry
        </Button>
      </div>
    );
  }
  if (!group.data) {
    return (
      <div role="status" className="qm-rounded-lg qm-border qm-border-dashed qm-p-2.5 qm-text-sm qm-text-muted-foreground" data-testid="assessment-group">
        Loading assessment group...
      </div>
    );
  }
  return <AssessmentGroup name={group.data.name} assessmentIds={group.data.assessmentIds} isOpen inline {...display} />;
}
