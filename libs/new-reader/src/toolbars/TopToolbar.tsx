import { Button, Popover, PopoverContent, PopoverTrigger, Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '@quillmere/ui';
import { ArrowLeft, Bookmark, BookOpenText, Ellipsis, MessageSquareText, NotebookPen, Printer, Search, type LucideIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { offeredTopToolbarActions, type TopToolbarActionId } from './topToolbarActions';

/** Screens narrower than this gather the actions into the "More actions" pop-over. */
export const NARROW_TOOLBAR_QUERY = '(max-width: 767px)';

const PRESENTATION: Record<TopToolbarActionId, { label: string; icon: LucideIcon }> = {
  immersiveReader: { label: 'Immersive Reader', icon: BookOpenText },
  notebook: { label: 'Notebook', icon: NotebookPen },
  annotations: { label: 'Annotations', icon: MessageSquareText },
  bookmarks: { label: 'Bookmarks', icon: Bookmark },
  print: { label: 'Print', icon: Printer },
  search: { label: 'Search', icon: Search },
};

export interface TopToolbarProps {
  /** The book's title; "Unknown" stands in without one. */
  title?: string;
  /** The document type the reader shows, if known yet. */
  type?: string;
  printable: boolean;
  /** The document is still being prepared or opened: placeholders stand where the actions go. */
  loading: boolean;
  /** The screen is narrower than 768 pixels. */
  narrow: boolean;
  /** Reader view is offered for this book and user... */
  readerViewOffered?: boolean;
  /** ...and open. */
  readerViewOpen?: boolean;
  onAction(id: TopToolbarActionId): void;
  /** The book's Mine / Shared with me filter hides somebody's annotations: the notebook button carries a dot. */
  filtered?: boolean;
  /** The notification bell for this book, before the actions. */
  bell?: ReactNode;
  /** Draw, when offered: first among the actions, and in the bar even on a narrow screen. */
  draw?: ReactNode;
}

const TOURS: Partial<Record<TopToolbarActionId, string>> = {
  notebook: 'reader.notebookButton',
  bookmarks: 'reader.bookmarksButton',
  search: 'reader.searchButton',
};


function FilteredDot() {
  return <span aria-hidden data-filtered-dot="" className="qm-absolute qm-right-1.5 qm-top-1.5 qm-size-2 qm-rounded-full qm-bg-primary qm-ring-2 qm-ring-background" />;
}

/** An action's label and tooltip; Immersive Reader's says how to go back while it is open. */
function presentationOf(id: TopToolbarActionId, readerViewOpen: boolean): { label: string; tooltip: string; icon: LucideIcon; tour?: string } {
  const { label, icon } = PRESENTATION[id];
  if (id === 'immersiveReader') return { label, icon, tooltip: readerViewOpen ? 'Back to page view' : label, tour: 'reader.readerViewButton' };
  const tour = TOURS[id];
  return { label, icon, tooltip: label, tour };
}

interface ActionsProps {
  onAction(id: TopToolbarActionId): void;
  readerViewOpen: boolean;
  filtered: boolean;
}

function ActionButton({ id, onAction, readerViewOpen, filtered }: ActionsProps & { id: TopToolbarActionId }) {
  const { label, tooltip, icon: Icon, tour } = presentationOf(id, readerViewOpen);
  const pressed = id === 'immersiveReader' ? readerViewOpen : undefined;
  const dot = id === 'notebook' && filtered;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          size="icon"
          className={dot ? 'qm-relative' : undefined}
          aria-label={dot ? `${label} (the pages are filtered)` : label}
          aria-pressed={pressed}
          data-tour={tour}
          onClick={() => onAction(id)}
        >
          <Icon className="qm-h-5 qm-w-5" aria-hidden />
          {dot ? <FilteredDot /> : null}
        </Button>
      </TooltipTrigger>
      <TooltipContent>{dot ? `${tooltip}: the pages are filtered` : tooltip}</TooltipContent>
    </Tooltip>
  );
}

function MoreActions({ actions, onAction, readerViewOpen, filtered }: ActionsProps & { actions: TopToolbarActionId[] }) {
  const [open, setOpen] = useState(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button type="button" variant="ghost" size="icon" className="qm-relative" aria-label="More actions" data-tour="reader.moreActions">
          <Ellipsis className="qm-h-5 qm-w-5" aria-hidden />
          {filtered && actions.includes('notebook') ? <FilteredDot /> : null}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" className="qm-flex qm-w-48 qm-flex-col qm-gap-1 qm-p-1">
        {actions.map((id) => {
          const { label, tooltip, icon: Icon } = presentationOf(id, readerViewOpen);
          return (
            <Button
              key={id}
              type="button"
              variant="ghost"
              className="qm-justify-start"
              onClick={() => {
                setOpen(false);
                onAction(id);
              }}
            >
              <Icon aria-hidden />
              {id === 'immersiveReader' ? tooltip : label}
              {id === 'notebook' && filtered ? <span className="qm-ml-auto qm-text-xs qm-text-muted-foreground">Filtered</span> : null}
            </Button>
          );
        })}
      </PopoverContent>
    </Popover>
  );
}

const PLACEHOLDER_COUNT = 3;

function Placeholder() {
  return <span aria-hidden data-placeholder="" className="qm-inline-block qm-h-9 qm-w-9 qm-animate-pulse qm-rounded-md qm-bg-muted" />;
}

/** The reader's top bar: the way back to the clouds, the book's title and the book's actions. */
export function TopToolbar({ title, type, printable, loading, narrow, readerViewOffered = false, readerViewOpen = false, onAction, filtered = false, bell, draw }: TopToolbarProps) {
  const actions = offeredTopToolbarActions({ type, printable, readerView: readerViewOffered });
  let end;
  // The book's type and options may not be known yet, so the placeholders do not count its actions.
  if (loading) end = Array.from({ length: narrow ? 1 : PLACEHOLDER_COUNT }, (_, i) => <Placeholder key={i} />);
  else if (actions.length === 0) end = null;
  else if (narrow) end = <MoreActions actions={actions} onAction={onAction} readerViewOpen={readerViewOpen} filtered={filtered} />;
  else end = actions.map((id) => <ActionButton key={id} id={id} onAction={onAction} readerViewOpen={readerViewOpen} filtered={filtered} />);

  return (
    <TooltipProvider delayDuration={400}>
      <div role="toolbar" aria-label="Book" data-tour="reader.topBar" className="qm-flex qm-h-12 qm-items-center qm-gap-2 qm-border-b qm-bg-background qm-px-3 qm-shadow-sm">
        <Button asChild variant="ghost" size="icon">
          <Link to="/" aria-label="Back to your clouds" title="Back to your clouds" data-tour="reader.back">
            <ArrowLeft className="qm-h-5 qm-w-5" aria-hidden />
          </Link>
        </Button>
        <h1 className="qm-m-0 qm-min-w-0 qm-flex-1 qm-truncate qm-text-center qm-text-base qm-font-semibold">{title || 'Unknown'}</h1>
        <div className="qm-flex qm-items-center qm-gap-1">
          {bell}
          {loading ? null : draw}
          {end}
        </div>
      </div>
    </TooltipProvider>
  );
}
