import type { Bookmark } from '@quillmere/data';
import { Button } from '@quillmere/ui';
import { Plus } from 'lucide-react';
import { useMemo } from 'react';
import { BookmarksList } from './BookmarksList';
import { sortBookmarks } from './bookmarkOrder';
import { SidebarContainer } from './SidebarContainer';

export interface BookmarksSidebarProps {
  open: boolean;
  onClose(): void;
  bookmarks: Bookmark[];
  /** The page labels the viewers worked out, by bookmark id. */
  labels: Record<string, string>;
  /** Opens the bookmark dialog for the page being read. */
  onAdd(): void;
  onSelect(bookmark: Bookmark): void;
  onDelete(bookmark: Bookmark): void;
}

/** The book's bookmarks by page, with the button that bookmarks the page being read. */
export function BookmarksSidebar({ open, onClose, bookmarks, labels, onAdd, onSelect, onDelete }: BookmarksSidebarProps) {
  const sorted = useMemo(() => sortBookmarks(bookmarks, labels), [bookmarks, labels]);
  return (
    <SidebarContainer
      title="Bookmarks"
      open={open}
      onClose={onClose}
      tourName="reader.bookmarks"
      toolbarProps={{
        children: (
          <Button variant="ghost" size="icon" aria-label="Bookmark this page" title="Bookmark this page" onClick={onAdd}>
            <Plus className="qm-h-4 qm-w-4" aria-hidden />
          </Button>
        ),
      }}
    >
      {sorted.length === 0 ? (
        <p className="qm-m-0 qm-p-4 qm-text-sm qm-text-muted-foreground">No bookmarks yet. Press + to bookmark the page you're on.</p>
      ) : (
        <BookmarksList bookmarks={sorted} labels={labels} onSelect={onSelect} onDelete={onDelete} />
      )}
    </SidebarContainer>
  );
}
