import type { NamedPerson } from '@quillmere/common';
import type { Annotation, Comment } from '@quillmere/data';
import {
  annotationsSelectors,
  applicationActions,
  authSelectors,
  readerActions,
  readerSelectors,
  usersSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { Input } from '@quillmere/ui';
import { Search, Square } from 'lucide-react';
import { useMemo, useState, type CSSProperties } from 'react';
import { epubPageOfCfi } from '../epub/pages';
import { rendererCfiCompare } from '../epub/renderer';
import { useEpubDocument } from '../epub/EpubDocumentContext';
import { ANNOTATION_ICONS } from '../sidebars/annotationIcons';
import { SidebarContainer } from '../sidebars/SidebarContainer';
import { picksInDrawing, useSelectOnPage } from './showInPage';
import { commentCount, itemLabel, type LabelledItem } from './itemThreads';
import {
  authorName,
  cfiOf,
  entryAnnotation,
  entryComments,
  itemWords,
  notebookEmptyText,
  notebookEntries,
  notebookView,
  searchText,
  type EpubPlacing,
  type LoadState,
  type NotebookEntry,
} from './notebookEntries';
import { NOTES_ACCENT } from './notesAccent';
import { useNotes } from './NotesProvider';
import { useCommentGroups } from './useThreads';
import { useWho } from './useWho';
import { isBoth, BOTH, type Who } from './who';
import { WhoFilter } from './WhoFilter';

type Entry = NotebookEntry<Annotation, Comment>;

export interface NotebookProps {
  open: boolean;
  /** The book's items the user may see; none for an EPUB. */
  enhanced: readonly Annotation[];
  onClose(): void;
  /** The book is an EPUB: highlights are placed by their CFI. */
  epub: boolean;
}

const DEFAULT_SWATCH = '#fde68a';


const STORE_LOAD: Record<string, LoadState> = { loading: 'loading', failed: 'failed', done: 'loaded' };

/** The book's highlights and items in one searchable list, in the reader's side sheet. */
export function Notebook({ open, enhanced, onClose, epub }: NotebookProps) {
  return (
    <SidebarContainer
      title="Notebook"
      open={open}
      onClose={onClose}
      tourName="reader.notebook"
      className="sm:qm-max-w-[380px]"
      style={{ '--notes-accent': NOTES_ACCENT } as CSSProperties}
    >
      {/* Mounted only while the sheet is open, so the search and the list's filter start afresh each time. */}
      <NotebookBody enhanced={enhanced} epub={epub} />
    </SidebarContainer>
  );
}

function useEpubPlacing(epub: boolean): EpubPlacing | undefined {
  const handle = useEpubDocument();
  return useMemo(() => {
    if (!epub) return undefined;
    const compare = rendererCfiCompare();
    return {
      pageOfCfi: (cfi: string) => epubPageOfCfi(handle?.book, cfi),
      compareCfi: (a: string, b: string) => (compare ? compare(a, b) : 0),
    };
  }, [epub, handle]);
}

function NotebookBody({ enhanced, epub }: { enhanced: readonly Annotation[]; epub: boolean }) {
  const dispatch = useAppDispatch();
  const userId = useAppSelector((state) => authSelectors.getUser(state).id) || undefined;
  const annotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const load = STORE_LOAD[useAppSelector(annotationsSelectors.getLoadState)] ?? 'loading';
  const { lockScroll } = useAppSelector(readerSelectors.getReaderData);
  const users = useAppSelector(usersSelectors.getUsers);
  const groups = useCommentGroups();
  const placing = useEpubPlacing(epub);
  const { openThread } = useNotes();
  const selectOnPage = useSelectOnPage(!epub);
  const saved = useWho();

  const [query, setQuery] = useState('');
  const [who, setListWho] = useState<Who>(saved.who);
  const [applyToPages, setApplyToPages] = useState(!isBoth(saved.who));

  const people = useMemo(() => Object.fromEntries(users.map((user) => [user.id, user as NamedPerson])), [users]);
  const entries = useMemo(() => notebookEntries(annotations, epub ? [] : enhanced, groups, placing), [annotations, enhanced, epub, groups, placing]);
  const texts = useMemo(() => new Map(entries.map((entry) => [entry, searchText(entry, authorName(entryAnnotation(entry).author, userId, people))])), [entries, userId, people]);
  const { listed, counts } = useMemo(() => notebookView(entries, texts, query, who, userId), [entries, texts, query, who, userId]);

  const changeWho = (next: Who) => {
    setListWho(next);
    if (applyToPages) saved.setWho(next);
  };
  const changeApply = (on: boolean) => {
    setApplyToPages(on);
    saved.setWho(on ? who : BOTH);
  };

  const choose = (entry: Entry) => {
    const annotation = entryAnnotation(entry);
    const cfi = cfiOf(annotation);
    if (!lockScroll) {
      const location = epub && entry.kind === 'highlight' && cfi ? cfi : entry.pageNumber;
      dispatch(readerActions.updateDocumentControl({ type: 'changeLocation', location }));
    }
    // A PDF highlight opens in its page's thread strip; an EPUB highlight and an item are selected
    // (an item in drawing mode on its page).
    if (entry.kind === 'highlight' && !epub) openThread(entry.pageNumber, annotation.id);
    else selectOnPage(annotation.id, entry.pageNumber, entry.kind === 'enhanced' && picksInDrawing(annotation));
    dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false, toolbarsOpen: false }));
  };

  const empty = listed.length === 0 ? notebookEmptyText(entries.length, load, query, who) : '';
  const runs = pageRuns(listed);

  return (
    <div className="qm-flex qm-min-h-0 qm-flex-1 qm-flex-col">
      <div className="qm-flex qm-flex-col qm-gap-3 qm-border-b qm-px-3 qm-py-3">
        <div className="qm-relative">
          <Search aria-hidden className="qm-pointer-events-none qm-absolute qm-left-2.5 qm-top-1/2 qm-size-4 -qm-translate-y-1/2 qm-text-muted-foreground" />
          <Input
            type="search"
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            aria-label="Search notes and comments"
            placeholder="Search notes and comments"
            className="qm-pl-8"
          />
        </div>
        <WhoFilter who={who} onChange={changeWho} counts={counts} scope="everywhere" applyToPages={{ on: applyToPages, onChange: changeApply }} />
      </div>
      <div className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto qm-px-3 qm-py-2" data-notebook-list="">
        {empty ? (
          <p role="status" className="qm-py-6 qm-text-center qm-text-sm qm-text-muted-foreground">
            {empty}
          </p>
        ) : (
          runs.map(({ pageNumber, items }) => (
            <section key={pageNumber} aria-labelledby={`notebook-page-${pageNumber}`} className="qm-py-2">
              <h3 id={`notebook-page-${pageNumber}`} className="qm-m-0 qm-pb-1 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">
                Page {pageNumber}
              </h3>
              <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0">
                {items.map((entry) => (
                  <li key={entryAnnotation(entry).id}>
                    {entry.kind === 'highlight' ? (
                      <HighlightRow entry={entry} author={authorName(entryAnnotation(entry).author, userId, people)} onChoose={() => choose(entry)} />
                    ) : (
                      <ItemRow entry={entry} author={authorName(entryAnnotation(entry).author, userId, people)} onChoose={() => choose(entry)} />
                    )}
                  </li>
                ))}
              </ul>
            </section>
          ))
        )}
      </div>
    </div>
  );
}

/** Entries in runs of the same page, in list order. */
function pageRuns(entries: readonly Entry[]): { pageNumber: number; items: Entry[] }[] {
  const runs: { pageNumber: number; items: Entry[] }[] = [];
  for (const entry of entries) {
    const last = runs[runs.length - 1];
    if (last && last.pageNumber === entry.pageNumber) last.items.push(entry);
    else runs.push({ pageNumber: entry.pageNumber, items: [entry] });
  }
  return runs;
}

const ROW =
  'qm-flex qm-w-full qm-gap-2.5 qm-rounded-md qm-border qm-border-transparent qm-bg-transparent qm-px-2 qm-py-2 qm-text-left qm-text-sm qm-transition-colors hover:qm-bg-muted focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring';

function Count({ entry }: { entry: Entry }) {
  const text = commentCount(entryComments(entry).length);
  return text ? <span className="qm-shrink-0 qm-text-xs qm-text-[hsl(var(--notes-accent))]">{text}</span> : null;
}

function HighlightRow({ entry, author, onChoose }: { entry: Entry; author: string; onChoose(): void }) {
  const annotation = entryAnnotation(entry);
  const note = typeof annotation.text === 'string' ? annotation.text.trim() : '';
  return (
    <button type="button" className={ROW} onClick={onChoose} data-notebook-entry={annotation.id}>
      <span aria-hidden className="qm-mt-1 qm-size-3 qm-shrink-0 qm-rounded-sm" style={{ background: annotation.color || DEFAULT_SWATCH }} />
      <span className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-1">
        <span className="qm-flex qm-items-start qm-gap-2">
          <span className="qm-line-clamp-2 qm-flex-1">“{annotation.selectedText ?? ''}”</span>
          <Count entry={entry} />
        </span>
        {note ? (
          <span className="qm-line-clamp-3 qm-text-muted-foreground">
            <span className="qm-font-medium qm-text-foreground">{author}</span> {note}
          </span>
        ) : null}
      </span>
    </button>
  );
}

function ItemRow({ entry, author, onChoose }: { entry: Entry; author: string; onChoose(): void }) {
  const annotation = entryAnnotation(entry);
  const Icon = ANNOTATION_ICONS[annotation.type ?? ''] ?? Square;
  const label = itemLabel({ type: annotation.type, data: annotation.data as LabelledItem['data'] });
  const words = itemWords(annotation);
  return (
    <button
      type="button"
      className={ROW}
      onClick={onChoose}
      data-notebook-entry={annotation.id}
      aria-label={`${label} by ${author}, page ${entry.pageNumber}. Opens in Enhanced Annotations.`}
    >
      <Icon aria-hidden className="qm-mt-0.5 qm-size-4 qm-shrink-0" style={{ color: annotation.color || undefined }} />
      <span className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-1">
        <span className="qm-flex qm-items-start qm-gap-2">
          <span className="qm-min-w-0 qm-flex-1 qm-truncate">
            <span className="qm-font-semibold">{label}</span> · {author}
          </span>
          <Count entry={entry} />
        </span>
        {words ? <span className="qm-line-clamp-3 qm-text-muted-foreground">{words}</span> : null}
      </span>
    </button>
  );
}
