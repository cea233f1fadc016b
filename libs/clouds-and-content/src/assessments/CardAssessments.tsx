import { cn } from '@quillmere/ui';
import type { ReactNode } from 'react';
import { AssessmentGroupResource } from './AssessmentGroupResource';
import { AssessmentResourceTile } from './AssessmentResourceTile';
import type { AssessmentTileSize } from './AssessmentTile';

export interface CardAssessmentsProps {
  cloud: { id: string; name: string; resources?: ReadonlyArray<{ id: string; type: string }> };
  /** The cloud's name as the card shows it. */
  cloudName: string;
  selectedCloudId: string | undefined;
  /** Assessments that a group of this card holds: they get no stand-alone tile. */
  grouped: ReadonlySet<string>;
  count: number;
  size: AssessmentTileSize;
  hideTitle: boolean;
  listLayout: boolean;
  onGroupIds: (groupId: string, assessmentIds: readonly string[]) => void;
  onViewProgress?: () => void;
}

/**
 * A cloud's "Assessments" section: a tile per stand-alone assessment and a section per group.
 * Each row carries the cloud it belongs to, so that an opened assessment can bring the user back
 * to the same place.
 */
export function CardAssessments(props: CardAssessmentsProps) {
  const { cloud, cloudName, selectedCloudId, grouped, count, size, hideTitle, listLayout, onGroupIds, onViewProgress } = props;
  const resources = cloud.resources ?? [];
  const standalone = resources.filter((r) => r.type === 'VETAssessment' && !grouped.has(r.id));
  const groups = resources.filter((r) => r.type === 'AssessmentGroup');
  const row = (children: ReactNode, label: string) => (
    <div
      role="group"
      aria-label={label}
      data-assessment-cloud-id={cloud.id}
      data-assessment-cloud-name={cloudName}
      data-assessment-selected-cloud={selectedCloudId}
      className={cn('qm-flex qm-gap-3 qm-pb-1', listLayout ? 'qm-overflow-x-auto' : 'qm-flex-wrap')}
    >
      {children}
    </div>
  );

  return (
    <section aria-labelledby={`${cloud.id}-assessments`} className="qm-flex qm-flex-col qm-gap-2" data-testid="card-assessments">
      <h4 id={`${cloud.id}-assessments`} className="qm-m-0 qm-flex qm-items-center qm-gap-2 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">
        Assessments
        <span className="qm-rounded-full qm-bg-muted qm-px-1.5 qm-py-px qm-text-[0.7rem] qm-font-semibold qm-normal-case qm-tracking-normal">{count}</span>
      </h4>
      {standalone.length > 0 &&
        row(
          standalone.map((r) => <AssessmentResourceTile key={r.id} resourceId={r.id} size={size} hideTitle={hideTitle} />),
          `Assessments in ${cloudName}`,
        )}
      {groups.map((group) => (
        <AssessmentGroupResource
          key={group.id}
          resourceId={group.id}
          onAssessmentIdsChange={onGroupIds}
          size={size}
          hideTitle={hideTitle}
          listLayout={listLayout}
          onViewProgress={onViewProgress}
          renderRow={(tiles) => row(tiles, 'Tasks')}
        />
      ))}
    </section>
  );
}
