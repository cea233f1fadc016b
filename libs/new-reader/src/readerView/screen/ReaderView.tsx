import { useMediaQuery } from '@quillmere/common';
import { Button } from '@quillmere/ui';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useReaderBindings } from '../../core/readerBindings';
import { useBookLanguage } from '../language/useBookLanguage';
import { carriedFromInFlow, itemsStartingOn } from '../pages';
import { useReaderView } from '../ReaderViewProvider';
import type { ReaderSource } from '../source/readerSource';
import { findText } from '../text/findText';
import { isLaidBlock, itemText } from '../text/layout';
import { blockDomText, rangeIn } from './blockDom';
import { OwnText } from './OwnText';
import { ReaderColumn, type ReaderColumnHandle } from './ReaderColumn';
import { themeOf, themeVariables } from './theme';
import { usePageTexts } from './usePageTexts';
import { usePageTurns } from './usePageTurns';
import { useReaderViewTourHost, type ReaderViewTourActions } from '../tourHost';
import './readerView.css';

/** Wide screens show the own text beside the book. */
export const TWO_COLUMNS_QUERY = '(min-width: 1024px)';
/** The passage opened at stays marked this long. */
export const TARGET_MARK_MS = 4000;
export const TARGET_HIGHLIGHT = 'qm-reader-target';

function markPassage(range: Range): () => void {
  const registry = (globalThis as { CSS?: { highlights?: Map<string, unknown> } }).CSS?.highlights;
  const HighlightClass = (globalThis as { Highlight?: new (...ranges: Range[]) => unknown }).Highlight;
  if (!registry || !HighlightClass) return () => {};
  registry.set(TARGET_HIGHLIGHT, new HighlightClass(range));
  const timer = setTimeout(() => registry.delete(TARGET_HIGHLIGHT), TARGET_MARK_MS);
  return () => {
    clearTimeout(timer);
    registry.delete(TARGET_HIGHLIGHT);
  };
}

function Centered({ children, busy }: { children: ReactNode; busy?: boolean }) {
  return (
    <div role="status" aria-busy={busy || undefined} className="qm-rv-note qm-flex qm-flex-col qm-items-start qm-gap-3 qm-py-8">
      {children}
    </div>
  );
}

/**
 * Reader view over the open book: one page's text at a time as a column set the reader's way,
 * with its tools, and the reader's own text beside or instead of it.
 */
export function ReaderView({ source, epubLang }: { source: ReaderSource | undefined; epubLang?: string }) {
  const view = useReaderView();
  const bindings = useReaderBindings();
  const wide = useMediaQuery(TWO_COLUMNS_QUERY);
  const bookColumn = useRef<ReaderColumnHandle>(null);
  const ownColumn = useRef<ReaderColumnHandle>(null);
  const [inUse, setInUse] = useState<'book' | 'own'>('book');
  const root = useRef<HTMLDivElement>(null);
  // Opening puts focus in the text, so the keys turn pages and move line focus at once.
  useEffect(() => {
    root.current?.querySelector<HTMLElement>('[role="region"]')?.focus({ preventScroll: true });
  }, []);
  const { page, turnTo, announcement } = usePageTurns(source);
  const { items, ready } = usePageTexts(source, page);
  const language = useBookLanguage(epubLang);
  const theme = themeOf(view.settings.theme);

  // An EPUB page no paragraph starts on: the page its paragraph starts on, asked of the book.
  const [carried, setCarried] = useState<{ page: number; from?: number; known: boolean }>();
  const shown = useMemo(() => (page === undefined ? [] : itemsStartingOn(items, page)), [items, page]);
  const pageLoaded = ready && page !== undefined;
  const noBlocks = pageLoaded && shown.length === 0;
  useEffect(() => {
    if (!source?.carriedFrom || page === undefined || !noBlocks) return setCarried(undefined);
    let current = true;
    setCarried({ page, known: false });
    void source.carriedFrom(page).then(
      (from) => current && setCarried({ page, from, known: true }),
      () => current && setCarried({ page, known: true }),
    );
    return () => {
      current = false;
    };
  }, [source, page, noBlocks]);

  const carriedFrom =
    page === undefined ? undefined : source?.kind === 'EPUB' ? (carried?.page === page ? carried.from : undefined) : carriedFromInFlow(items, page);
  const findingCarried = source?.kind === 'EPUB' && noBlocks && !(carried?.page === page && carried.known);

  // Closing moves the reader's place to this page (see the connected reader view).
  const close = useCallback(() => view.setOpen(false), [view]);

  // Opening at a passage: go to the page its paragraph starts on, then mark it for a while.
  const { target, clearTarget } = view;
  const [toMark, setToMark] = useState<{ text: string; page: number }>();
  useEffect(() => {
    if (!target || !pageLoaded || page !== target.page || !source) return;
    const text = target.text;
    let destination = page;
    if (text && noBlocks && source.kind === 'EPUB') {
      if (!carried?.known) return;
      destination = carried.from ?? page;
    } else if (text) {
      const holding = items.find((item) => isLaidBlock(item) && item.parts.some((p) => p.page === page) && findText(itemText(item.parts), text));
      if (holding && isLaidBlock(holding) && holding.parts[0].page < page) destination = holding.parts[0].page;
    }
    clearTarget();
    if (destination !== page) turnTo(destination);
    if (text) setToMark({ text, page: destination });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [target, pageLoaded, page, noBlocks, carried]);

  const unmark = useRef<() => void>(undefined);
  useEffect(() => {
    if (!toMark || !pageLoaded || page !== toMark.page) return;
    const flow = bookColumn.current?.flow;
    if (!flow) return;
    setToMark(undefined);
    for (const block of flow.querySelectorAll('[data-block]')) {
      const found = findText(blockDomText(block), toMark.text);
      const range = found && rangeIn(block, found.start, found.end);
      if (!range) continue;
      bookColumn.current?.showRange(range);
      unmark.current?.();
      unmark.current = markPassage(range);
      break;
    }
  }, [toMark, pageLoaded, page, shown]);
  useEffect(() => () => unmark.current?.(), []);

  const label = page !== undefined && source ? source.labelOf(page) : '';
  let after: ReactNode = null;
  if (!source || page === undefined) after = null;
  else if (!pageLoaded || findingCarried) after = <Centered busy>Getting the page’s text…</Centered>;
  else if (shown.length === 0 && carriedFrom !== undefined) {
    const from = source.labelOf(carriedFrom);
    after = (
      <Centered>
        <p className="qm-m-0">This page carries on a paragraph from page {from}.</p>
        <Button type="button" variant="outline" size="sm" onClick={() => turnTo(carriedFrom)}>
          Go to page {from}
        </Button>
      </Centered>
    );
  } else if (shown.length === 0) {
    after = (
      <Centered>
        <p className="qm-m-0">This page has no text to show.</p>
        <Button type="button" variant="outline" size="sm" onClick={close}>
          Show the page
        </Button>
      </Centered>
    );
  }

  const ownOpen = view.ownText;
  const bookShown = !ownOpen || wide;
  const twoColumns = ownOpen && wide;
  const ownTab = (
    <button
      type="button"
      data-tour="readerView.ownTextTab"
      onClick={() => view.setOwnText(!ownOpen)}
      className="qm-rv-bar qm-rv-tab qm-absolute qm-top-1/2 qm-z-20 qm-flex qm-items-center qm-px-1.5 qm-py-3 qm-text-xs qm-font-medium"
      style={{ transform: 'translateY(-50%)', ...(ownOpen ? { left: 0, borderRadius: '0 0.5rem 0.5rem 0' } : { right: 0, borderRadius: '0.5rem 0 0 0.5rem' }) }}
    >
      {/* WebKit sets a button's own text horizontally whatever its writing mode; a span inside turns. */}
      <span className="qm-block qm-whitespace-nowrap" style={{ writingMode: 'vertical-rl', transform: 'rotate(180deg)' }}>
        {ownOpen ? (wide ? 'Close your text' : 'Back to the book') : 'Use your own text'}
      </span>
    </button>
  );

  const { setPanel, setOwnText } = view;
  const tourActions = useMemo<ReaderViewTourActions>(
    () => ({
      openPanel: (panel) => setPanel(panel),
      closePanels: () => setPanel(undefined),
      openOwnText: () => setOwnText(true),
      closeOwnText: () => setOwnText(false),
      showReadAloudBar: () => bookColumn.current?.arm(),
      hideReadAloudBar: () => bookColumn.current?.stop(),
    }),
    [setPanel, setOwnText],
  );
  useReaderViewTourHost(tourActions);

  const pageCount = source?.numPages;
  const regionLabel = page !== undefined && pageCount ? `Page ${label} of ${pageCount}` : 'Book text';

  return (
    <div
      ref={root}
      className="qm-rv qm-absolute qm-inset-0 qm-z-10 qm-flex qm-min-h-0"
      style={themeVariables(theme) as React.CSSProperties}
      data-testid="reader-view"
      data-theme={theme.id}
    >
      {bookShown && (
        <div className="qm-relative qm-flex qm-min-w-0 qm-flex-1">
          <ReaderColumn
            ref={bookColumn}
            items={shown}
            textLang={language.lang}
            textLangNote={language.note}
            textWhose="The book"
            onTextLangChange={(lang) => view.setChosenLang(lang)}
            pageKey={page ?? 0}
            labelOf={source?.labelOf ?? String}
            label={regionLabel}
            scope="this page"
            controls={!twoColumns || inUse === 'book'}
            closeLabel="Close Immersive Reader"
            onClose={close}
            inUse={twoColumns && inUse === 'book'}
            onUse={() => setInUse('book')}
            onReadAloudEnd={() => {
              if (page === undefined || !source || page >= source.numPages) return false;
              turnTo(page + 1);
              return true;
            }}
            before={page !== undefined && <div className="qm-rv-page-label">Page {label}</div>}
            after={after}
          />
          {!ownOpen && ownTab}
        </div>
      )}
      {ownOpen && (
        <div
          data-tour="readerView.ownText"
          className={`qm-relative qm-flex qm-min-w-0 qm-flex-1 ${twoColumns ? 'qm-border-l qm-border-[color:color-mix(in_srgb,var(--rv-muted)_30%,transparent)]' : ''}`}
        >
          <OwnText
            ref={ownColumn}
            userId={bindings.userId}
            controls={!twoColumns || inUse === 'own'}
            inUse={twoColumns && inUse === 'own'}
            onUse={() => setInUse('own')}
            closeLabel={twoColumns ? undefined : 'Close Immersive Reader'}
            onClose={twoColumns ? undefined : close}
          />
          {ownTab}
        </div>
      )}
      <div role="status" aria-live="polite" className="qm-sr-only">
        {announcement}
      </div>
    </div>
  );
}
