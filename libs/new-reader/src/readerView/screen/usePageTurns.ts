import { useCallback, useEffect, useRef, useState } from 'react';
import type { DocumentControlActions } from '@quillmere/data';
import { useReaderBindings } from '../../core/readerBindings';
import { useReaderView } from '../ReaderViewProvider';
import type { ReaderSource } from '../source/readerSource';

/** Focus in these turns no page with the arrow keys: they move inside them. */
const KEEPS_ARROWS =
  'input, textarea, select, [contenteditable]:not([contenteditable="false"]), [role="slider"], [role="menu"], [role="menuitem"], [role="listbox"], [role="option"], [role="dialog"], [role="toolbar"], [data-radix-popper-content-wrapper]';

const clampPage = (page: number, numPages: number) => Math.min(Math.max(1, Math.round(page)), Math.max(1, numPages));

/**
 * The page reader view shows: where it opens, the arrow keys, and the page requests the rest of
 * the reader makes while it is open (the bar's slider, next and previous, a search result, a
 * bookmark). Each change moves the reader's own place to the page and is announced.
 */
export function usePageTurns(source: ReaderSource | undefined): { page?: number; turnTo(page: number): void; announcement: string } {
  const view = useReaderView();
  const bindings = useReaderBindings();
  const [page, setPage] = useState<number>();
  const [announcement, setAnnouncement] = useState('');
  const shownOnce = useRef(false);
  const live = useRef({ source, page });
  live.current = { source, page };

  // It opens at the target's page, else the reader's, else the first.
  useEffect(() => {
    if (!source) return;
    const start = view.target?.page ?? source.currentPage() ?? 1;
    setPage(clampPage(start, source.numPages));
    shownOnce.current = false;
    // Once per book: later targets are pages to go to (see below).
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [source]);

  const turnTo = useCallback((next: number) => {
    const { source: from } = live.current;
    if (!from) return;
    setPage(clampPage(next, from.numPages));
  }, []);

  // A target set while open (the card's "Open in Immersive Reader") goes to its page.
  const targetPage = view.target?.page;
  useEffect(() => {
    if (targetPage !== undefined) turnTo(targetPage);
  }, [targetPage, turnTo]);

  useEffect(() => {
    if (!source || page === undefined) return;
    source.follow(page);
    view.setPage(page);
    if (shownOnce.current) setAnnouncement(`Page ${source.labelOf(page)} of ${source.numPages}`);
    shownOnce.current = true;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [source, page]);

  // The request already in the store when reader view opened is not acted on.
  const seen = useRef<DocumentControlActions | undefined>(bindings.documentControl);
  const { documentControl } = bindings;
  useEffect(() => {
    const control = documentControl;
    if (!control || control === seen.current || !source) return;
    seen.current = control;
    const current = live.current.page ?? 1;
    if (control.type === 'next') turnTo(current + 1);
    else if (control.type === 'prev') turnTo(current - 1);
    else if (control.type === 'changeLocation') {
      const next = source.pageOf(control.location);
      if (next !== undefined) turnTo(next);
    } else if (control.type === 'gotoToc' && source.pageOfContentsEntry) {
      void source.pageOfContentsEntry(control.item).then((next) => next !== undefined && turnTo(next));
    }
  }, [documentControl, source, turnTo]);

  // Left and Right turn the page wherever focus is, unless a control keeps the arrows.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey || event.defaultPrevented) return;
      const focused = event.target instanceof Element ? event.target : null;
      if (focused?.closest(KEEPS_ARROWS)) return;
      event.preventDefault();
      const current = live.current.page ?? 1;
      turnTo(current + (event.key === 'ArrowRight' ? 1 : -1));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [turnTo]);

  return { page, turnTo, announcement };
}
