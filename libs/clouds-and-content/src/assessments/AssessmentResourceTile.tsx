import { assessmentQueryKeys } from '@quillmere/assessment-components/model';
import { useQuery } from '@tanstack/react-query';
import { AssessmentTile, type AssessmentTileSize } from './AssessmentTile';
import { loadAssessmentRecord } from './platformRequests';
import { useSignedInViewer } from './usePlatformAccess';

export interface AssessmentResourceTileProps {
  resourceId: string;
  hideTitle?: boolean;
  size?: AssessmentTileSize;
  taskNumber?: number;
}

const text = (value: unknown) => (typeof value === 'string' ? value : undefined);

/** A tile for an assessment resource: the assessment's record, loaded once for every view of it. */
export function AssessmentResourceTile({ resourceId, hideTitle, size, taskNumber }: AssessmentResourceTileProps) {
  const { access } = useSignedInViewer();
  const { data } = useQuery({
    queryKey: assessmentQueryKeys.assessment(resourceId),
    queryFn: ({ signal }) => loadAssessmentRecord({ ...access, signal }, resourceId),
    enabled: !!access.accessToken,
  });
  return (
    <AssessmentTile
      resourceId={resourceId}
      title={text(data?.name)}
      courseName={text(data?.course)}
      assessmentCode={text(data?.assessmentCode)}
      unitCode={text(data?.unitCode)}
      description={text(data?.description)}
      learnerInstructions={text(data?.learnerInstructions)}
      trainerInstructions={text(data?.trainerInstructions)}
      hideTitle={hideTitle}
      size={size}
      taskNumber={taskNumber}
    />
  );
}
