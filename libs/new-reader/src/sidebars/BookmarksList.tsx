import type { Bookmark } from '@quillmere/data';
import { Button } from '@quillmere/ui';
import { useVirtualizer } from '@tanstack/react-virtual';
import { Trash2 } from 'lucide-react';
import { useRef, useState } from 'react';
import { bookmarkLabel } from './bookmarkOrder';

/** About the height of a row with two lines of text; rows are measured once they show. */
export const BOOKMARK_ROW_HEIGHT = 64;

export interface BookmarksListProps {
  /** The bookmarks in the order to show them. */
  bookmarks: Bookmark[];
  labels: Record<string, string>;
  onSelect(bookmark: Bookmark): void;
  onDelete(bookmark: Bookmark): void;
}

/** The bookmark rows; only the rows in view are in the page, so a long list stays quick. */
export function BookmarksList({ bookmarks, labels, onSelect, onDelete }: BookmarksListProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  // The row asking "Delete" or "Keep"; by id, so it stays with its bookmark as rows come and go.
  const [confirming, setConfirming] = useState<string>();
  const virtualizer = useVirtualizer({
    count: bookmarks.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => BOOKMARK_ROW_HEIGHT,
    getItemKey: (index) => bookmarks[index].id,
    overscan: 4,
  });

  return (
    <div ref={scrollRef} className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto" data-testid="bookmarks-list">
      <ul className="qm-relative qm-m-0 qm-list-none qm-p-0" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => {
          const bookmark = bookmarks[row.index];
          const label = bookmarkLabel(bookmark, labels);
          return (
            <li
              key={row.key}
              ref={virtualizer.measureElement}
              data-index={row.index}
              className="qm-absolute qm-left-0 qm-top-0 qm-flex qm-w-full qm-items-center qm-gap-1 qm-border-b qm-px-2"
              style={{ transform: `translateY(${row.start}px)`, minHeight: BOOKMARK_ROW_HEIGHT }}
            >
              <button
                type="button"
                className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-items-start qm-gap-0.5 qm-border-0 qm-bg-transparent qm-py-2 qm-text-left hover:qm-bg-accent"
                onClick={() => onSelect(bookmark)}
              >
                <span className="qm-text-sm qm-font-semibold">{`Page ${label}`}</span>
                {bookmark.text ? (
                  <span className="qm-line-clamp-2 qm-break-words qm-text-sm qm-text-muted-foreground">{bookmark.text}</span>
                ) : null}
              </button>
              {confirming === bookmark.id ? (
                <span className="qm-flex qm-gap-1">
                  <Button
                    variant="destructive"
                    size="sm"
                    onClick={() => {
                      setConfirming(undefined);
                      onDelete(bookmark);
                    }}
                  >
                    Delete
                  </Button>
                  <Button variant="outline" size="sm" onClick={() => setConfirming(undefined)}>
                    Keep
                  </Button>
                </span>
              ) : (
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label={`Delete the bookmark on page ${label}`}
                  title={`Delete the bookmark on page ${label}`}
                  onClick={() => setConfirming(bookmark.id)}
                >
                  <Trash2 className="qm-h-4 qm-w-4" aria-hidden />
                </Button>
              )}
            </li>
          );
        })}
      </ul>
    </div>
  );
}
