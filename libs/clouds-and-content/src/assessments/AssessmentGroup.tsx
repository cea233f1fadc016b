import { Button, cn } from '@quillmere/ui';
import { ChartColumn, Layers } from 'lucide-react';
import type { ReactNode } from 'react';
import { AssessmentResourceTile } from './AssessmentResourceTile';
import type { AssessmentTileSize } from './AssessmentTile';

export interface AssessmentGroupProps {
  name: string;
  assessmentIds: readonly string[];
  hideTitle?: boolean;
  size?: AssessmentTileSize;
  listLayout?: boolean;
  isOpen?: boolean;
  onOpen?: () => void;
  inline?: boolean;
  /** Offered when the cloud has a class-progress view: switches the card to it. */
  onViewProgress?: () => void;
  /** Wraps the row of task tiles, so that the card can give it its scrolling shelf. */
  renderRow?: (tiles: ReactNode) => ReactNode;
}

const countText = (n: number) => `${n} ${n === 1 ? 'assessment' : 'assessments'}`;

/** A group's section: its name and count, and its published assessments as numbered task tiles. */
export function AssessmentGroup({ name, assessmentIds, hideTitle, size, listLayout, isOpen = true, onOpen, inline, onViewProgress, renderRow }: AssessmentGroupProps) {
  const ids = [...new Set(assessmentIds)];
  const tiles = ids.map((id, index) => <AssessmentResourceTile key={id} resourceId={id} hideTitle={hideTitle} size={size} taskNumber={index + 1} />);
  return (
    <section
      aria-label={name}
      data-testid="assessment-group"
      className={cn('qm-flex qm-min-w-0 qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-border-primary/15 qm-bg-primary/[0.03] qm-p-2.5', inline && 'qm-w-full')}
    >
      <header className="qm-flex qm-flex-wrap qm-items-center qm-gap-x-2 qm-gap-y-1">
        <button
          type="button"
          className="qm-flex qm-min-w-0 qm-cursor-pointer qm-items-center qm-gap-1.5 qm-border-0 qm-bg-transparent qm-p-0 qm-text-left qm-text-foreground"
          onClick={onOpen}
          aria-expanded={isOpen}
        >
          <Layers className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-primary" aria-hidden />
          <h4 className="qm-m-0 qm-truncate qm-text-sm qm-font-semibold">{name}</h4>
        </button>
        <span className="qm-text-xs qm-text-muted-foreground">{countText(ids.length)}</span>
        {onViewProgress && (
          <Button variant="outline" size="sm" className="qm-ml-auto qm-h-7 qm-gap-1 qm-px-2 qm-text-xs" onClick={onViewProgress}>
            <ChartColumn className="qm-h-3.5 qm-w-3.5" aria-hidden />
            Grading overview
          </Button>
        )}
      </header>
      {isOpen &&
        (ids.length === 0 ? (
          <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">No assessments in this group yet.</p>
        ) : renderRow ? (
          renderRow(tiles)
        ) : (
          <div className={cn('qm-flex qm-gap-3', listLayout ? 'qm-overflow-x-auto' : 'qm-flex-wrap')}>{tiles}</div>
        ))}
    </section>
  );
}
