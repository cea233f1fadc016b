import { useEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';
import { ChevronDown, ChevronUp, Loader2, Search, SlidersHorizontal, X } from 'lucide-react';
import type { FindController, FindParams } from '@quillmere/data';
import {
  Button,
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuTrigger,
  Input,
} from '@quillmere/ui';
import { matchStatus } from './matchStatus';

/** How long the search waits after the last change of the query or an option. */
export const SEARCH_DELAY = 200;

export type SearchOption = 'caseSensitive' | 'highlightAll' | 'phraseSearch';

export interface SearchControlsProps {
  query: string;
  caseSensitive: boolean;
  highlightAll: boolean;
  phraseSearch: boolean;
  /** Highlight-all and whole-phrase are the PDF renderer's options; other formats offer only case. */
  pdfOptions: boolean;
  /** The open document's find controller; the bar waits for one before it searches. */
  controller: FindController | undefined;
  onQueryChange(query: string): void;
  onToggle(option: SearchOption): void;
  onClose(): void;
}

const sameParams = (a: FindParams, b: FindParams) =>
  a.query === b.query && a.caseSensitive === b.caseSensitive && a.highlightAll === b.highlightAll && a.phraseSearch === b.phraseSearch;

function IconButton({ label, disabled, onClick, className, children }: { label: string; disabled?: boolean; onClick?(): void; className?: string; children: ReactNode }) {
  return (
    <Button type="button" variant="ghost" size="icon" aria-label={label} title={label} disabled={disabled} onClick={onClick} className={className}>
      {children}
    </Button>
  );
}

/** The search field, its counter and its buttons, on props. */
export function SearchControls({
  query,
  caseSensitive,
  highlightAll,
  phraseSearch,
  pdfOptions,
  controller,
  onQueryChange,
  onToggle,
  onClose,
}: SearchControlsProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const controllerRef = useRef(controller);
  controllerRef.current = controller;
  const params: FindParams = { query, caseSensitive, highlightAll, phraseSearch };
  const paramsRef = useRef(params);
  paramsRef.current = params;
  // The parameters of the last search sent, and the one waiting for the debounce.
  const searched = useRef<FindParams | undefined>(undefined);
  const waiting = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const search = (next: FindParams) => {
    clearTimeout(waiting.current);
    waiting.current = undefined;
    searched.current = next;
    controllerRef.current?.find(next);
  };

  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);

  const hasController = controller !== undefined;
  useEffect(() => {
    if (!hasController) return;
    const next = paramsRef.current;
    if (!searched.current) {
      // The first search once open: a query kept from before runs again at once.
      if (next.query) search(next);
      else searched.current = next;
      return;
    }
    if (sameParams(searched.current, next)) return;
    waiting.current = setTimeout(() => search(next), SEARCH_DELAY);
    return () => {
      clearTimeout(waiting.current);
      waiting.current = undefined;
    };
    // The search itself reads the latest values through refs; only these changes start one.
  }, [hasController, query, caseSensitive, highlightAll, phraseSearch]);

  const next = () => {
    // Enter during the debounce sends the typed query now rather than stepping the old one.
    if (waiting.current !== undefined) search(paramsRef.current);
    else controllerRef.current?.findNext();
  };
  const previous = () => controllerRef.current?.findPrevious();

  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      if (event.shiftKey) previous();
      else next();
    }
  };
  // Escape closes from anywhere in the bar, but not from the options menu, which lives in a
  // portal outside it and closes itself first.
  const onBarKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Escape' || !event.currentTarget.contains(event.target as Node)) return;
    event.preventDefault();
    onClose();
  };

  const status = matchStatus(query, controller?.findState, controller?.currentMatchCount, controller?.totalMatchCount);
  const hasMatches = (controller?.totalMatchCount ?? 0) > 0;
  // Toggling an option keeps the menu open, so several can be set in one go.
  const keepOpen = (event: Event) => event.preventDefault();

  return (
    <div role="search" className="qm-flex qm-h-12 qm-w-full qm-min-w-0 qm-items-center qm-gap-1 qm-border-b qm-bg-background qm-px-3 qm-shadow-sm" onKeyDown={onBarKey}>
      <Search aria-hidden className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground" />
      <Input
        ref={inputRef}
        type="text"
        aria-label="Search this book"
        placeholder="Search this book"
        value={query}
        onChange={(event) => onQueryChange(event.target.value)}
        onKeyDown={onFieldKey}
        className="qm-ml-1 qm-h-9 qm-min-w-0 qm-max-w-xl qm-flex-1"
      />
      <span aria-live="polite" data-testid="search-match-status" className="qm-shrink-0 qm-whitespace-nowrap qm-px-1 qm-text-sm qm-text-muted-foreground">
        {status.kind === 'pending' && <Loader2 role="status" aria-label="Searching" className="qm-h-4 qm-w-4 qm-animate-spin" />}
        {status.kind === 'text' && status.text}
      </span>
      <IconButton label="Previous match (Shift+Enter)" disabled={!hasMatches} onClick={previous}>
        <ChevronUp className="qm-h-5 qm-w-5" aria-hidden />
      </IconButton>
      <IconButton label="Next match (Enter)" disabled={!hasMatches} onClick={next}>
        <ChevronDown className="qm-h-5 qm-w-5" aria-hidden />
      </IconButton>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button type="button" variant="ghost" size="icon" aria-label="Search options" title="Search options">
            <SlidersHorizontal className="qm-h-5 qm-w-5" aria-hidden />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuCheckboxItem checked={caseSensitive} onCheckedChange={() => onToggle('caseSensitive')} onSelect={keepOpen}>
            Match case
          </DropdownMenuCheckboxItem>
          {pdfOptions && (
            <>
              <DropdownMenuCheckboxItem checked={highlightAll} onCheckedChange={() => onToggle('highlightAll')} onSelect={keepOpen}>
                Highlight all
              </DropdownMenuCheckboxItem>
              <DropdownMenuCheckboxItem checked={phraseSearch} onCheckedChange={() => onToggle('phraseSearch')} onSelect={keepOpen}>
                Whole phrase (off: any of the words)
              </DropdownMenuCheckboxItem>
            </>
          )}
        </DropdownMenuContent>
      </DropdownMenu>
      <IconButton label="Close search (Esc)" onClick={onClose} className="qm-ml-auto">
        <X className="qm-h-5 qm-w-5" aria-hidden />
      </IconButton>
    </div>
  );
}
