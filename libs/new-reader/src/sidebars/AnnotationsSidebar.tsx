import type { Annotation, KnownUser } from '@quillmere/data';
import { Button, cn } from '@quillmere/ui';
import { useVirtualizer } from '@tanstack/react-virtual';
import { Filter, Plus, RefreshCw } from 'lucide-react';
import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { FILTER_LABELS } from '../highlights/filterAnnoByOptions';
import { NOTES_ACCENT } from '../notes/notesAccent';
import { AnnotationFilterSheet } from './AnnotationFilterSheet';
import { ConnectedAnnotationItem } from './ConnectedAnnotationItem';
import { SidebarContainer } from './SidebarContainer';

export interface AnnotationsSidebarProps {
  /** The annotations to list, already filtered. */
  annotations: readonly Annotation[];
  onClick(annotation: Annotation): void;
  onRefresh(): void;
  open: boolean;
  onClose(): void;
  selectedAnnotationId: string | undefined;
  /** Makes the book's annotations show by the filter. */
  filterAnnotationBy(filter: string, users: string[]): void;
  /** Keeps the filter with the book's place. */
  saveFilterToView(filter: string, users: string[]): void;
  filterCriteria: string;
  filterByUsers: readonly string[];
  knownUsers: readonly KnownUser[];
  thisUser: string | undefined;
  /** Offers "Create Annotation" (media books). */
  enableAddAnnotation: boolean;
  onAddAnnotation(): void;
}

export const EMPTY_SHEET_TEXT = 'No annotations currently available. Try adding in some annotations or adjusting your filters.';

/** About the height of a card with a line of note; cards are measured once they show. */
const CARD_HEIGHT = 132;

/** The annotation sheet of books that have no notebook: cards with their comments, and a filter by people and types. */
export function AnnotationsSidebar(props: AnnotationsSidebarProps) {
  const { open, onClose, onRefresh, filterCriteria, filterByUsers, knownUsers, enableAddAnnotation, onAddAnnotation } = props;
  const [filtersOpen, setFiltersOpen] = useState(false);
  const filtered = !filterCriteria.includes(FILTER_LABELS.all);

  return (
    <SidebarContainer
      title="Annotations"
      open={open}
      onClose={onClose}
      tourName="reader.annotations"
      className="sm:qm-max-w-[400px]"
      style={{ '--notes-accent': NOTES_ACCENT } as CSSProperties}
    >
      <div className="qm-flex qm-items-center qm-gap-2 qm-border-b qm-px-3 qm-py-2">
        {enableAddAnnotation ? (
          <Button type="button" size="sm" className="qm-gap-1.5" onClick={onAddAnnotation}>
            <Plus aria-hidden className="qm-size-4" />
            Create Annotation
          </Button>
        ) : null}
        <span className="qm-flex-1" />
        <Button type="button" size="sm" variant="ghost" className="qm-gap-1.5" onClick={onRefresh}>
          <RefreshCw aria-hidden className="qm-size-4" />
          Refresh
        </Button>
        <Button
          type="button"
          size="icon"
          variant={filtered ? 'secondary' : 'ghost'}
          aria-label="Show Annotation Filters"
          title="Show Annotation Filters"
          aria-pressed={filtered}
          className={cn('qm-relative', filtered && 'qm-text-[hsl(var(--notes-accent))] qm-ring-1 qm-ring-[hsl(var(--notes-accent)/0.5)]')}
          onClick={() => setFiltersOpen(true)}
        >
          <Filter aria-hidden className="qm-size-4" />
        </Button>
      </div>
      <AnnotationList {...props} />
      <AnnotationFilterSheet
        open={filtersOpen}
        onClose={() => setFiltersOpen(false)}
        filter={filterCriteria}
        authors={filterByUsers}
        knownUsers={knownUsers}
        onApply={(filter, users) => {
          props.saveFilterToView(filter, users);
          props.filterAnnotationBy(filter, users);
          setFiltersOpen(false);
        }}
      />
    </SidebarContainer>
  );
}

/** The cards; only those in view are in the page, so a book with many notes stays quick. */
function AnnotationList({ annotations, onClick, selectedAnnotationId }: Pick<AnnotationsSidebarProps, 'annotations' | 'onClick' | 'selectedAnnotationId'>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: annotations.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => CARD_HEIGHT,
    getItemKey: (index) => annotations[index].id,
    overscan: 3,
  });
  // "… ago" moves on while the sheet stays open.
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 60_000);
    return () => clearInterval(timer);
  }, []);

  if (annotations.length === 0) {
    return (
      <p role="status" className="qm-px-6 qm-py-8 qm-text-center qm-text-sm qm-text-muted-foreground">
        {EMPTY_SHEET_TEXT}
      </p>
    );
  }
  return (
    <div ref={scrollRef} className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto qm-px-3" data-annotation-list="">
      <ul className="qm-relative qm-m-0 qm-list-none qm-p-0" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => {
          const annotation = annotations[row.index];
          return (
            <li key={row.key} ref={virtualizer.measureElement} data-index={row.index} className="qm-absolute qm-left-0 qm-top-0 qm-w-full qm-py-1.5" style={{ transform: `translateY(${row.start}px)` }}>
              <ConnectedAnnotationItem annotation={annotation} selected={annotation.id === selectedAnnotationId} onClick={() => onClick(annotation)} now={now} />
            </li>
          );
        })}
      </ul>
    </div>
  );
}
