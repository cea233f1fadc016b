import { useEffect, useRef, useState } from 'react';
import type { Book, Location, Rendition } from 'epubjs';
import type Section from 'epubjs/types/section';
import type { Annotation, Bookmark, DocumentControlActions, FindController, PageLabel, TOCItem } from '@quillmere/data';
import { areaLogger } from '@quillmere/common';
import type { EpubPageIndexer } from '../core/DocumentWithExtrasContext';
import { useEpubFindController } from '../search/useEpubFindController';
import { clearSelection } from '../selection/clearSignal';
import { shouldSkipToolbarToggle } from '../toolbars/toolbarToggleGuard';
import { epubContents, type NavigationEntry } from './contents';
import { hardenSection } from './contentHardening';
import { type EpubHandle, type ShownEpubSection } from './EpubDocumentContext';
import { onPageTap } from './gestures';
import { annotationRange, drawHighlights } from './highlights';
import { makeCustomIframeView, type FrameTap } from './makeCustomIframeView';
import { EPUB_PAGE_BREAK, epubInitialPlace, epubPageOfCfi, isPageNumberPlace, pageStartCfi, parseSavedPages, setEpubPageStarts } from './pages';
import { readerFontFaces } from './readerFonts';
import { loadEpubRenderer, rendererCfiCompare } from './renderer';
import { EPUB_THEMES, isEpubTheme, type EpubThemeRules } from './themes';

const log = areaLogger('reader');

/** How long the viewer's box must keep its size before the book is laid out again. */
export const RESIZE_SETTLE_MS = 250;

export interface EpubViewerProps {
  /** The book's bytes. */
  data: ArrayBuffer | Uint8Array;
  height: number;
  width: number;
  /** The link's place: a CFI, or a page number from 1 as digits. */
  initialLocation?: string;
  /** The saved view state's place. */
  savedLocation?: string;
  themes?: Record<string, EpubThemeRules>;
  theme?: string;
  fontFamily?: string;
  /** A CSS size, such as "1.6rem". */
  fontSize?: string;
  annotations: readonly Annotation[];
  selectedAnnotationId?: string;
  bookmarks?: readonly Bookmark[];
  /** The navigation request to carry out; each request object is carried out once. */
  control?: DocumentControlActions;
  /** The saved page list (a JSON array of CFIs), if the book has one. */
  epubPages?: string;
  /** Every change of place: the first shown place, the indexer of pages, and the last shown place. */
  setLocation(cfi: string, pages: EpubPageIndexer & { rendition: Rendition }, endCfi?: string): void;
  onSectionChange?(window: Window): void;
  onShownSection?(section: ShownEpubSection): void;
  onFindController?(controller: FindController | undefined): void;
  onToggleToolbars?(show?: boolean): void;
  onSelectAnnotation?(annotation: Annotation): void;
  onDeselectAnnotation?(): void;
  onTocChange?(items: TOCItem<string>[]): void;
  onKeyUp?(event: KeyboardEvent): void;
  onPageLabelsChange?(labels: PageLabel[]): void;
  onBookmarkLabels?(labels: Record<string, string>): void;
  setDocumentControl?(request: DocumentControlActions): void;
  /** The generated pages, serialised, to be saved for every later opening. */
  onUpdateEpubPages?(saved: string): void;
  onBeforeDisplay?(frame: HTMLIFrameElement): void;
  onOpened?(epub: EpubHandle | undefined): void;
  /** The book could not be opened at all (not an EPUB, no package document). */
  onOpenFailed?(error: unknown): void;
  customTextSelection?: boolean;
  setCustomTextSelection?(on: boolean): void;
}

interface Opened {
  book: Book;
  rendition: Rendition;
  starts: readonly string[];
  laidOut: { width: number; height: number };
  /** Shown for the first time: navigation, saving and highlights are active from then on. */
  initialised: boolean;
}

function isTouchDevice(): boolean {
  return typeof navigator !== 'undefined' && (navigator.maxTouchPoints ?? 0) > 0;
}

/** Whether `place` lies from `start` to `end`, by the renderer's CFI order. */
function isBetween(start: string, place: string, end: string): boolean {
  const compare = rendererCfiCompare();
  try {
    return !!compare && compare(start, place) <= 0 && compare(place, end) <= 0;
  } catch {
    return false;
  }
}

/** Whether a point of the reader's window lies on a toolbar or a dialog rather than the page. */
function onChrome(x: number, y: number): boolean {
  const element = typeof document.elementFromPoint === 'function' ? document.elementFromPoint(x, y) : null;
  return !!element?.closest('.top-toolbar, .bottom-toolbar, [role="dialog"], [role="alertdialog"]');
}

/** The page label list of a book: page numbers from 1, each standing for its start. */
export function epubPageLabels(starts: readonly string[]): PageLabel[] {
  return starts.map((value, i) => ({ value, label: String(i + 1) }));
}

/**
 * The label of an EPUB bookmark: the page of its CFI; a stored page index from 0 (digits only)
 * is that page's number; anything else is its own label.
 */
export function epubBookmarkLabel(book: object, location: string): string {
  if (location.includes('epubcfi(')) {
    const page = epubPageOfCfi(book, location);
    return page === undefined ? location : String(page);
  }
  if (isPageNumberPlace(location)) return String(Number(location.trim()) + 1);
  return location;
}

/**
 * The EPUB book on screen, laid out by the renderer in section frames: opened once from its
 * bytes, divided into the shared pages, kept in the reader's font, size and theme, with its
 * highlights, and paged by taps, swipes, keys and the reader's navigation requests.
 */
export function EpubViewer(props: EpubViewerProps) {
  const propsRef = useRef(props);
  propsRef.current = props;
  const boxRef = useRef<HTMLDivElement>(null);
  const openedRef = useRef<Opened | undefined>(undefined);
  const [opened, setOpened] = useState<Opened>();
  const started = useRef(false);
  const drawn = useRef<string[]>([]);
  const shownSection = useRef<Section | undefined>(undefined);
  const handled = useRef<DocumentControlActions | undefined>(undefined);
  const appliedStyle = useRef('');

  const { controller } = useEpubFindController(opened?.book, opened?.rendition);
  useEffect(() => {
    propsRef.current.onFindController?.(controller);
  }, [controller]);
  useEffect(() => () => propsRef.current.onFindController?.(undefined), []);

  const redrawHighlights = () => {
    const current = openedRef.current;
    if (!current) return;
    drawn.current = drawHighlights(current.rendition, propsRef.current.annotations, drawn.current);
  };

  const indexer = (rendition: Rendition, book: Book): EpubPageIndexer & { rendition: Rendition } => ({
    rendition,
    pageIndexOf: (cfi: string) => {
      const page = epubPageOfCfi(book, cfi);
      return page === undefined ? undefined : page - 1;
    },
  });

  // The place the reader was sent to (a page, a bookmark, the saved place). A screen holds more
  // than one page, and the screen that holds a page's start mostly begins on the page before;
  // while the place sent to is on screen it stands for the screen, so that going to page 12
  // shows page 12, and the address and a bookmark taken from it lead back to that page.
  const target = useRef<string | undefined>(undefined);
  const report = (rendition: Rendition, book: Book, location: Location | undefined) => {
    const start = location?.start?.cfi;
    const end = location?.end?.cfi;
    if (!start) return;
    const sentTo = target.current;
    const onScreen = !!sentTo && !!end && isBetween(start, sentTo, end);
    if (!onScreen) target.current = undefined;
    propsRef.current.setLocation(onScreen ? sentTo! : start, indexer(rendition, book), end);
  };

  // Opening: once per viewer, even if the effect runs twice; only once the box has a size.
  const hasSize = props.width > 0 && props.height > 0;
  useEffect(() => {
    if (!hasSize || started.current) return;
    started.current = true;
    let cancelled = false;
    let book: Book | undefined;
    let rendition: Rendition | undefined;

    const open = async () => {
      const renderer = await loadEpubRenderer();
      book = renderer.ePub();
      // Before anything is read: every section, shown or read for pages or search, is made inert.
      book.spine.hooks.content.register((doc: Document) => hardenSection(doc));
      await book.open(props.data as ArrayBuffer, 'binary');
      await book.loaded.navigation;
      if (cancelled) return;

      const box = boxRef.current!;
      const View = makeCustomIframeView({
        onTap: onFrameTap,
        onSwipe: (turn) => propsRef.current.setDocumentControl?.({ type: turn }),
        onKeyUp: (event) => propsRef.current.onKeyUp?.(event),
        onBeforeDisplay: (frame) => propsRef.current.onBeforeDisplay?.(frame),
        fontFaces: () => readerFontFaces(document.baseURI),
        customTextSelection: () => !!propsRef.current.customTextSelection,
        setCustomTextSelection: (on) => propsRef.current.setCustomTextSelection?.(on),
        touchDevice: isTouchDevice,
      });
      const laidOut = { width: propsRef.current.width, height: propsRef.current.height };
      rendition = book.renderTo(box, {
        width: laidOut.width,
        height: laidOut.height,
        view: View,
        // The book's scripts stay inert (above); the frames must allow scripts because WebKit
        // runs the reader's own listeners in a frame only then.
        allowScriptedContent: true,
      } as Parameters<Book['renderTo']>[1]);
      for (const [name, rules] of Object.entries(propsRef.current.themes ?? EPUB_THEMES)) rendition.themes.register(name, rules);

      const spine = book.spine;
      const isLinear = (href: string) => !!spine.get(href)?.linear;
      propsRef.current.onTocChange?.(epubContents((book.navigation?.toc ?? []) as unknown as NavigationEntry[], isLinear));

      const starts = await pagesOf(book);
      if (cancelled) return;
      setEpubPageStarts(book, starts);
      propsRef.current.onPageLabelsChange?.(epubPageLabels(starts));

      const current: Opened = { book, rendition, starts, laidOut, initialised: false };
      openedRef.current = current;
      rendition.on('relocated', (location: Location) => report(rendition!, book!, location));
      rendition.on('markClicked', (cfiRange: string) => {
        const p = propsRef.current;
        const annotation = p.annotations.find((a) => annotationRange(a) === cfiRange);
        if (annotation && annotation.id !== p.selectedAnnotationId) p.onSelectAnnotation?.(annotation);
      });
      rendition.on('rendered', onRendered);

      applyStyle(rendition);
      const place = epubInitialPlace(propsRef.current.initialLocation, propsRef.current.savedLocation, starts);
      target.current = place;
      try {
        await rendition.display(place);
      } catch (error) {
        log.warn('Could not show the saved place; opening at the beginning', error);
        await rendition.display();
      }
      if (cancelled) return;
      report(rendition, book, rendition.currentLocation() as unknown as Location);
      redrawHighlights();

      current.initialised = true;
      setOpened(current);
      propsRef.current.onOpened?.({ book, rendition });
    };

    /** The page starts: the saved list when there is a good one, else the renderer's own. */
    const pagesOf = async (book: Book): Promise<readonly string[]> => {
      const saved = parseSavedPages(propsRef.current.epubPages);
      if (saved) {
        book.locations.load(saved as unknown as string);
        return saved;
      }
      const locations = book.locations as unknown as { pause: number; request: (url: string) => Promise<unknown> };
      // The renderer pauses 100 ms after each section by default, which makes a long book wait
      // many seconds for its first page; the list it makes is the same without the pause.
      locations.pause = 0;
      let failedSection: unknown;
      const request = locations.request;
      locations.request = (url: string) =>
        request(url).catch((error: unknown) => {
          failedSection ??= error;
          throw error;
        });
      try {
        const starts = await book.locations.generate(EPUB_PAGE_BREAK);
        // A list with a section left out would give every other reader of the book wrong pages.
        if (failedSection !== undefined) throw failedSection;
        propsRef.current.onUpdateEpubPages?.(book.locations.save());
        return starts;
      } catch (error) {
        log.warn('Could not make the pages of the book; it opens without page numbers', error);
        book.locations.load([] as unknown as string);
        return [];
      } finally {
        locations.request = request;
      }
    };

    void open().catch((error: unknown) => {
      if (cancelled) return;
      log.error('Could not open the EPUB book', error);
      propsRef.current.onOpenFailed?.(error);
    });

    return () => {
      cancelled = true;
      openedRef.current = undefined;
      propsRef.current.onOpened?.(undefined);
      try {
        rendition?.destroy();
        book?.destroy();
      } catch {
        // Half-opened: nothing more to release.
      }
    };
    // The book is opened once per viewer; later changes of the props are read through the ref.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [hasSize]);

  interface RenderedView {
    section: Section;
    window?: Window;
    element: HTMLElement;
    contents?: ShownEpubSection['contents'];
    document?: Document;
  }

  function onRendered(section: Section, view: RenderedView) {
    const p = propsRef.current;
    if (p.customTextSelection) view.document?.addEventListener('contextmenu', (event) => event.preventDefault());
    if (shownSection.current !== section && view.window) p.onSectionChange?.(view.window);
    shownSection.current = section;
    if (view.window && view.contents) p.onShownSection?.({ window: view.window, element: view.element, section, contents: view.contents });
    redrawHighlights();
  }

  function onFrameTap(tap: FrameTap) {
    onPageTap({
      selectedAnnotationId: () => propsRef.current.selectedAnnotationId,
      deselectAnnotation: () => propsRef.current.onDeselectAnnotation?.(),
      shouldSkipToggle: shouldSkipToolbarToggle,
      place: () => {
        const frames = Array.from(boxRef.current?.querySelectorAll('iframe') ?? []);
        return {
          x: tap.x,
          frameWidth: tap.frame.offsetWidth,
          viewerWidth: propsRef.current.width,
          firstFrame: frames[0] === tap.frame,
          lastFrame: frames[frames.length - 1] === tap.frame,
          onChrome: onChrome(tap.clientX, tap.clientY),
        };
      },
      turn: (turn) => propsRef.current.setDocumentControl?.({ type: turn }),
      toggleToolbars: () => propsRef.current.onToggleToolbars?.(),
      wait: (ms, then) => setTimeout(then, ms),
    });
  }

  function applyStyle(rendition: Rendition) {
    const { fontSize, fontFamily, theme } = propsRef.current;
    appliedStyle.current = JSON.stringify([fontSize, fontFamily, theme]);
    if (fontSize) rendition.themes.fontSize(fontSize);
    if (fontFamily) rendition.themes.font(fontFamily);
    if (theme && (isEpubTheme(theme) || propsRef.current.themes?.[theme])) rendition.themes.select(theme);
  }

  // Font, size and theme: applied, then the shown place displayed again, since the text reflows.
  const { fontSize, fontFamily, theme } = props;
  useEffect(() => {
    const current = openedRef.current;
    const style = JSON.stringify([fontSize, fontFamily, theme]);
    // Opening applies the style before its first display; a change made meanwhile is caught up here.
    if (!current?.initialised || appliedStyle.current === style) return;
    applyStyle(current.rendition);
    const start = (current.rendition.currentLocation() as unknown as Location | undefined)?.start?.cfi;
    void Promise.resolve(current.rendition.display(start))
      .then(redrawHighlights)
      .catch(() => {});
  }, [opened, fontSize, fontFamily, theme]);

  // Highlights follow the annotations.
  const { annotations } = props;
  useEffect(() => {
    redrawHighlights();
  }, [opened, annotations]);

  // Navigation requests, once open; each request object once.
  const { control } = props;
  useEffect(() => {
    const current = openedRef.current;
    if (!current?.initialised || !control || handled.current === control) return;
    handled.current = control;
    const { rendition, starts } = current;
    const p = propsRef.current;
    const reselect = p.annotations.find((a) => a.id === p.selectedAnnotationId);
    const frameWindow = (rendition as unknown as { getContents(): { window: Window }[] }).getContents()[0]?.window;
    clearSelection(frameWindow);
    p.onDeselectAnnotation?.();
    const shown = (() => {
      switch (control.type) {
        case 'next':
          return rendition.next();
        case 'prev':
          return rendition.prev();
        case 'gotoToc':
          return rendition.display(String(control.item.dest));
        case 'changeLocation': {
          const place = isPageNumberPlace(control.location) ? pageStartCfi(starts, Number(control.location)) : String(control.location);
          if (!place) return Promise.resolve();
          target.current = place;
          return rendition.display(place).then(() => {
            if (reselect) propsRef.current.onSelectAnnotation?.(reselect);
          });
        }
        default:
          return Promise.resolve();
      }
    })();
    void Promise.resolve(shown).catch((error: unknown) => log.warn('Could not go to the requested place', error));
  }, [opened, control]);

  // Bookmarks are labelled with the page of their place.
  const { bookmarks } = props;
  useEffect(() => {
    const current = openedRef.current;
    if (!current?.initialised || !bookmarks) return;
    const labels: Record<string, string> = {};
    for (const bookmark of bookmarks) labels[bookmark.id] = epubBookmarkLabel(current.book, bookmark.location);
    propsRef.current.onBookmarkLabels?.(labels);
  }, [opened, bookmarks]);

  // A new size lays the book out again once it has settled, at the place that was shown.
  const { width, height } = props;
  useEffect(() => {
    const current = openedRef.current;
    if (!current?.initialised || (current.laidOut.width === width && current.laidOut.height === height)) return;
    const timer = setTimeout(() => {
      const now = openedRef.current;
      if (!now) return;
      const start = (now.rendition.currentLocation() as unknown as Location | undefined)?.start?.cfi;
      now.laidOut = { width, height };
      now.rendition.resize(width, height);
      void Promise.resolve(now.rendition.display(start)).catch(() => {});
    }, RESIZE_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [opened, width, height]);

  const background = isEpubTheme(theme) ? EPUB_THEMES[theme].body.background : undefined;
  return (
    <div className="qm-relative qm-h-full qm-w-full" style={{ background }}>
      <div ref={boxRef} className="epub-container-box qm-h-full qm-w-full" data-testid="epub-viewer" />
      {!opened && (
        <div className="qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center qm-bg-background" role="status" aria-label="Opening the book">
          <span className="qm-h-8 qm-w-8 qm-animate-spin qm-rounded-full qm-border-4 qm-border-muted qm-border-t-primary" />
        </div>
      )}
    </div>
  );
}
