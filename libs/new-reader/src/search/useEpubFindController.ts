import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Book, Rendition } from 'epubjs';
import type Section from 'epubjs/types/section';
import { findStates, type FindController, type FindParams, type FindState } from '@quillmere/data';
import { areaLogger } from '@quillmere/common';
import { epubFindCache, type EpubFindCache } from './epubFindCache';
import { findInSection, type EpubMatch } from './findInSection';
import { Task, type CancellableTimeout } from './Task';

const log = areaLogger('reader');

/** The least time between two sections of a search. */
export const EPUB_FIND_RATE_LIMIT_MS = 30;
/** The colour of the match being shown. */
export const EPUB_MATCH_COLOUR = '#00d97e';
const MATCH_CLASS = 'qm-epub-find-match';

interface SearchState {
  /** Spine indexes still to search, in order. */
  pending: number[];
  matches: EpubMatch[];
}

interface Status {
  findState: FindState | undefined;
  current: number;
  total: number;
}

const CLEARED: Status = { findState: undefined, current: 0, total: 0 };

export interface EpubFindOptions {
  cache?: EpubFindCache;
  timeout?(ms: number): CancellableTimeout;
}

/** The sections in the order a search visits them: the shown one first, wrapping round. */
export function searchOrder(sectionCount: number, shown: number): number[] {
  if (sectionCount <= 0) return [];
  const first = shown >= 0 && shown < sectionCount ? shown : 0;
  return Array.from({ length: sectionCount }, (_, i) => (first + i) % sectionCount);
}

/**
 * The EPUB book's find controller: one section at a time, from the section being shown round
 * to the ones before it, with a pause between sections so that the reader stays responsive.
 * A section that cannot be loaded is skipped (and logged), so the search still ends.
 */
export function useEpubFindController(
  book: Book | undefined,
  rendition: Rendition | undefined,
  { cache = epubFindCache, timeout }: EpubFindOptions = {},
): { controller: FindController | undefined } {
  const [status, setStatus] = useState<Status>(CLEARED);
  const task = useRef<Task<SearchState> | undefined>(undefined);
  const matches = useRef<EpubMatch[]>([]);
  const current = useRef(0);
  const highlighted = useRef<string | undefined>(undefined);

  const removeHighlight = useCallback(() => {
    if (highlighted.current && rendition) {
      try {
        rendition.annotations.remove(highlighted.current, 'highlight');
      } catch {
        // Its section is no longer shown; nothing is drawn to remove.
      }
    }
    highlighted.current = undefined;
  }, [rendition]);

  const stop = useCallback(() => {
    task.current?.pause();
    task.current = undefined;
  }, []);

  const clear = useCallback(() => {
    stop();
    removeHighlight();
    matches.current = [];
    current.current = 0;
    setStatus(CLEARED);
  }, [stop, removeHighlight]);

  const goTo = useCallback(
    (index: number) => {
      const match = matches.current[index];
      if (!match || !rendition) return;
      current.current = index + 1;
      setStatus((s) => ({ ...s, current: index + 1 }));
      void Promise.resolve(rendition.display(match.cfi)).catch((error: unknown) => log.warn('Could not show a search match', error));
      removeHighlight();
      try {
        rendition.annotations.highlight(match.cfi, {}, () => {}, MATCH_CLASS, { fill: EPUB_MATCH_COLOUR, 'fill-opacity': '0.4' });
        highlighted.current = match.cfi;
      } catch {
        // A range the renderer cannot draw is left unmarked; the page still shows it.
      }
    },
    [rendition, removeHighlight],
  );

  const find = useCallback(
    (params: FindParams) => {
      if (!book || !rendition) return;
      const query = params.query ?? '';
      if (query.length < 2) {
        clear();
        return;
      }
      removeHighlight();
      stop();
      matches.current = [];
      current.current = 0;
      setStatus({ findState: findStates.PENDING, current: 0, total: 0 });

      const caseSensitive = !!params.caseSensitive;
      const sections: Section[] = [];
      book.spine.each((section: Section) => sections.push(section));
      const shown = Number((rendition.currentLocation() as unknown as { start?: { index?: number } } | undefined)?.start?.index ?? 0);
      const request = book.load.bind(book);

      const step = async (state: SearchState): Promise<SearchState | undefined> => {
        const [index, ...rest] = state.pending;
        if (index === undefined) return undefined;
        const section = sections[index];
        let found = cache.get(book, index, caseSensitive, query);
        if (!found) {
          try {
            // The document the load answers, not the section's: a search it replaced, or the
            // renderer, may unload the section while this one waits.
            const contents = (await section.load(request)) as unknown as Element | undefined;
            found = findInSection(section, caseSensitive, query, contents?.ownerDocument ?? undefined);
            cache.set(book, index, caseSensitive, query, found);
          } catch (error) {
            log.warn(`Search skipped a section that could not be loaded (${section.href})`, error);
            found = [];
          } finally {
            section.unload();
          }
        }
        return { pending: rest, matches: found.length ? [...state.matches, ...found] : state.matches };
      };

      const searching = new Task<SearchState>({ pending: searchOrder(sections.length, shown), matches: [] }, step, {
        rateLimitMs: EPUB_FIND_RATE_LIMIT_MS,
        timeout,
        onProgress: (state) => {
          matches.current = state.matches;
          // The count grows as sections are searched; "No matches" only once every section was.
          setStatus((s) => ({ ...s, findState: state.matches.length ? findStates.FOUND : findStates.PENDING, total: state.matches.length }));
        },
        onFinish: (state) => {
          matches.current = state.matches;
          setStatus((s) => ({ ...s, findState: state.matches.length ? findStates.FOUND : findStates.NOT_FOUND, total: state.matches.length }));
          if (current.current === 0 && state.matches.length > 0) goTo(0);
        },
      });
      task.current = searching;
      searching.start();
    },
    [book, rendition, cache, timeout, clear, removeHighlight, stop, goTo],
  );

  const findNext = useCallback(() => {
    const count = matches.current.length;
    if (count === 0) return;
    if (count === 1 && current.current === 1) return;
    goTo(current.current >= count ? 0 : current.current);
  }, [goTo]);

  const findPrevious = useCallback(() => {
    const count = matches.current.length;
    if (count === 0) return;
    if (count === 1 && current.current === 1) return;
    goTo(current.current <= 1 ? count - 1 : current.current - 2);
  }, [goTo]);

  // A new book or rendition starts without a search; the old one's task must not go on.
  useEffect(() => () => clear(), [clear]);

  const controller = useMemo<FindController | undefined>(
    () =>
      book && rendition
        ? {
            findState: status.findState,
            currentMatchCount: status.current,
            totalMatchCount: status.total,
            find,
            findNext,
            findPrevious,
            reset: clear,
          }
        : undefined,
    [book, rendition, status, find, findNext, findPrevious, clear],
  );
  return { controller };
}
