import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { areaLogger } from '@quillmere/common';
import { PAGE_TRIES, pagesToFetch, retryDelay, runOnPage } from '../pages';
import type { ReaderSource } from '../source/readerSource';
import { layOut, type LaidItem } from '../text/layout';
import type { ReaderBlock } from '../text/runs';

const log = areaLogger('reader-view');

export interface PageTexts {
  /** The pages fetched so far laid out as one flow. */
  items: LaidItem[];
  /** Whether the page and its neighbours are in, so its paragraphs will not grow or move once shown. */
  ready: boolean;
  /** Pages that failed every try; they count as having no text for now. */
  failed: ReadonlySet<number>;
}

/**
 * Fetches the text of the page shown and of the pages around it, trying a failing page again
 * after 1000 and 2000 ms; after the third failure the page counts as having no text until the
 * page, the book or its run-on page changes.
 */
export function usePageTexts(source: ReaderSource | undefined, shown: number | undefined): PageTexts {
  const [loaded, setLoaded] = useState<ReadonlyMap<number, ReaderBlock[]>>(new Map());
  const [failed, setFailed] = useState<ReadonlySet<number>>(new Set());
  const inFlight = useRef(new Set<number>());
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const sourceRef = useRef(source);

  // A new book starts afresh; answers for the old one are dropped.
  useEffect(() => {
    sourceRef.current = source;
    setLoaded(new Map());
    setFailed(new Set());
    inFlight.current = new Set();
    for (const timer of timers.current) clearTimeout(timer);
    timers.current.clear();
  }, [source]);
  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  const items = useMemo(() => (source ? layOut(source.numPages, loaded, source.joinsPages) : []), [source, loaded]);
  const runOn = shown === undefined ? undefined : runOnPage(items, shown);

  const fetchPage = useCallback((from: ReaderSource, page: number, failures: number) => {
    const pending = inFlight.current;
    pending.add(page);
    from.load(page).then(
      (blocks) => {
        if (sourceRef.current !== from) return;
        pending.delete(page);
        setLoaded((current) => new Map(current).set(page, blocks));
        setFailed((current) => (current.has(page) ? new Set([...current].filter((p) => p !== page)) : current));
      },
      (error: unknown) => {
        if (sourceRef.current !== from) return;
        const tries = failures + 1;
        if (tries < PAGE_TRIES) {
          const timer = setTimeout(() => {
            timers.current.delete(timer);
            if (sourceRef.current === from) fetchPage(from, page, tries);
          }, retryDelay(tries));
          timers.current.add(timer);
          return;
        }
        log.warn(`Could not read the text of page ${page}`, error);
        pending.delete(page);
        setFailed((current) => new Set(current).add(page));
      },
    );
  }, []);

  useEffect(() => {
    if (!source || shown === undefined || runOn === undefined) return;
    for (const page of pagesToFetch(shown, source.numPages, runOn)) {
      if (inFlight.current.has(page)) continue;
      if (loaded.has(page) && !failed.has(page)) continue;
      fetchPage(source, page, 0);
    }
    // Failed pages are asked for again when the page, the book or the run-on page changes, not on every answer.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [source, shown, runOn, fetchPage]);

  const ready =
    !!source &&
    shown !== undefined &&
    [shown - 1, shown, shown + 1].every((page) => page < 1 || page > source.numPages || loaded.has(page) || failed.has(page));

  // A page that failed every try lays out as a page without text.
  const shownItems = useMemo(() => {
    if (!source || failed.size === 0) return items;
    const withFailed = new Map(loaded);
    for (const page of failed) if (!withFailed.has(page)) withFailed.set(page, []);
    return layOut(source.numPages, withFailed, source.joinsPages);
  }, [source, items, loaded, failed]);

  return { items: shownItems, ready, failed };
}
