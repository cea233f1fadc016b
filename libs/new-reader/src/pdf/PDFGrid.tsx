import { useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { PDFPageProxy } from 'pdfjs-dist';
import { areaLogger } from '@quillmere/common';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useReaderBindings } from '../core/readerBindings';
import { usePdfThreadStrip } from '../core/pageLayers';
import { useOptionalNotes } from '../notes/NotesProvider';
import { currentPosition, positionsToRender } from './bufferWindow';
import { baseScale as fitScale, cssSizeOfPage, across, mostCommonSize, type Size } from './cellSizes';
import { GridLayout } from './gridLayout';
import { buildSlotMap, slotSizes, threadStripSize } from './slotMap';
import { usePDFGridNavigation } from './usePDFGridNavigation';
import { useZoom } from './useZoom';
import { PDFPage } from './PDFPage';
import 'pdfjs-dist/web/pdf_viewer.css';
import './pdfGrid.css';

const log = areaLogger('pdf');

/** How the pages after a thread strip move when it opens or closes, and for how long they may. */
const GLIDE = 'left 240ms cubic-bezier(0.2, 0.8, 0.2, 1), top 240ms cubic-bezier(0.2, 0.8, 0.2, 1)';
const GLIDE_MS = 400;
const reducedMotion = () => typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;

/**
 * The virtualised page strip. Only the pages within `bufferSize` of the current one are fetched
 * and drawn; every other page is an estimated cell of the most common size, so a book of any
 * length opens at any page without measuring the pages before it.
 */
export function PDFGrid({
  containerRef,
  outerHeight,
  outerWidth,
}: {
  containerRef: RefObject<HTMLDivElement | null>;
  outerHeight: number;
  outerWidth: number;
}) {
  const context = useDocumentWithExtras();
  const { pdfDocument, location, setLocation, scale: zoom, temporaryScale, elementOrigin, screenOrigin, extras } = context;
  const { setTemporaryScale, setElementOrigin, setScreenOrigin } = context;
  const bindings = useReaderBindings();
  const { bufferSize, flow, continuous, gutterSize } = bindings.pdfSettings;
  const pageCount = pdfDocument?.numPages ?? 0;
  // The open thread strip takes a position of its own after its page; positions are slots.
  const Strip = usePdfThreadStrip();
  const notes = useOptionalNotes();
  const threadPage = Strip ? notes?.thread?.pageNumber : undefined;
  const slotMap = useMemo(() => buildSlotMap(pageCount, threadPage), [pageCount, threadPage]);
  const count = slotMap.numSlots;
  // The strip's room opens from nothing a frame after it is asked for, so the pages after it glide.
  const [roomFor, setRoomFor] = useState<number | undefined>(undefined);
  useEffect(() => {
    if (threadPage === undefined) return setRoomFor(undefined);
    const frame = requestAnimationFrame(() => setRoomFor(threadPage));
    return () => cancelAnimationFrame(frame);
  }, [threadPage]);
  const [gliding, setGliding] = useState(false);
  const glidedFor = useRef(threadPage);
  useEffect(() => {
    if (glidedFor.current === threadPage) return;
    glidedFor.current = threadPage;
    if (reducedMotion()) return;
    setGliding(true);
    const timer = setTimeout(() => setGliding(false), GLIDE_MS);
    return () => clearTimeout(timer);
  }, [threadPage]);
  const contentRef = useRef<HTMLDivElement>(null);

  const [pages, setPages] = useState<ReadonlyMap<number, PDFPageProxy>>(new Map());
  const [measured, setMeasured] = useState<ReadonlyMap<number, Size>>(new Map());
  // The pages whose first drawing has ended. The others of the window wait for the current one:
  // drawn together they would share the renderer's worker with it, and the page in view would
  // come last.
  const [drawnPages, setDrawnPages] = useState<ReadonlySet<PDFPageProxy>>(new Set());
  const markDrawn = (page: PDFPageProxy) => setDrawnPages((old) => (old.has(page) ? old : new Set(old).add(page)));
  useEffect(() => setDrawnPages(new Set()), [pdfDocument]);

  const currentPageNumber = currentPosition(location, pageCount);
  const current = slotMap.slotOfPage(currentPageNumber);
  const wantedKey = positionsToRender(current, bufferSize, count)
    .flatMap((slot) => {
      const info = slotMap.slotInfo(slot);
      return info?.type === 'page' ? [info.pageNumber] : [];
    })
    .join(',');
  // The pages of the window, in loading order; the same list while the strip only shifts their positions.
  const wanted = useMemo(() => (wantedKey ? wantedKey.split(',').map(Number) : []), [wantedKey]);

  // Fetch the pages of the window in loading order; free the ones that leave it.
  useEffect(() => {
    if (!pdfDocument) return;
    let live = true;
    const keep = new Set(wanted);
    setPages((old) => {
      const next = new Map<number, PDFPageProxy>();
      for (const [position, page] of old) {
        if (keep.has(position)) next.set(position, page);
        else page.cleanup();
      }
      return next.size === old.size ? old : next;
    });
    setDrawnPages((old) => {
      const next = new Set([...old].filter((page) => keep.has(page.pageNumber)));
      return next.size === old.size ? old : next;
    });
    void (async () => {
      for (const position of wanted) {
        if (!live) return;
        try {
          const page = await pdfDocument.getPage(position);
          if (!live) return;
          const size = cssSizeOfPage(page.getViewport({ scale: 1 }));
          setMeasured((old) => {
            const known = old.get(position);
            if (known && known.width === size.width && known.height === size.height) return old;
            return new Map(old).set(position, size);
          });
          setPages((old) => (old.get(position) === page ? old : new Map(old).set(position, page)));
        } catch (error) {
          log.error('Could not fetch page', position, error);
        }
      }
    })();
    return () => {
      live = false;
    };
  }, [pdfDocument, wanted]);

  const viewer = { width: outerWidth, height: outerHeight };
  const common = mostCommonSize(measured.values());
  const base = fitScale(common, viewer, gutterSize);
  const viewScale = base * zoom;
  const gutter = gutterSize * zoom;
  const stripSize =
    slotMap.slotOfThread !== undefined && common
      ? threadStripSize({ width: common.width * viewScale, height: common.height * viewScale }, viewer, gutter, flow)
      : undefined;
  const stripOpen = stripSize !== undefined && roomFor === threadPage;
  const room = stripSize && (stripOpen ? stripSize : flow === 'Horizontal' ? { ...stripSize, width: 0 } : { ...stripSize, height: 0 });
  const roomWidth = room?.width;
  const roomHeight = room?.height;
  const slotMeasured = useMemo(
    () =>
      slotSizes(
        measured,
        slotMap,
        roomWidth === undefined || roomHeight === undefined ? undefined : { size: { width: roomWidth, height: roomHeight }, gutter, flow, viewScale },
      ),
    [measured, slotMap, roomWidth, roomHeight, gutter, flow, viewScale],
  );
  const layout = useMemo(
    () =>
      new GridLayout({
        count,
        measured: slotMeasured,
        common,
        viewScale,
        gutter,
        flow,
        continuous,
        viewer,
        windowInnerHeight: typeof window === 'undefined' ? undefined : window.innerHeight,
      }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the viewer box is rebuilt from its two sizes, which are listed instead of the object
    [count, slotMeasured, common?.width, common?.height, viewScale, gutter, flow, continuous, outerWidth, outerHeight],
  );

  const { setPdfLayout } = bindings;
  useEffect(() => {
    setPdfLayout({ baseScale: base, scale: viewScale, mostCommonHeight: common?.height ?? 0, mostCommonWidth: common?.width ?? 0 });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- reported when the sizes change, not when the bindings object is rebuilt
  }, [base, viewScale, common?.height, common?.width]);

  const { prevScrollPosition } = useZoom({
    scale: temporaryScale,
    setScale: setTemporaryScale,
    setElementOrigin,
    setScreenOrigin,
    viewportEl: containerRef,
    containerEl: contentRef,
    margins: { left: layout.margins.left, top: layout.margins.top },
  });

  usePDFGridNavigation({
    viewportRef: containerRef,
    layout,
    flow,
    continuous,
    gutterSize,
    count,
    slots: slotMap,
    currentPos: current,
    location,
    setLocation,
    documentControl: bindings.documentControl,
    linkService: extras.linkService,
    prevScrollPosition,
    screenOrigin,
    viewScale,
    zoom,
  });

  const horizontal = flow === 'Horizontal';
  const { margins } = layout;
  const totalWidth = horizontal ? margins.left + layout.contentLength + margins.right : margins.left + layout.contentCross + margins.right;
  const totalHeight = horizontal ? margins.top + layout.contentCross + margins.bottom : margins.top + layout.contentLength + margins.bottom;
  const gesture = temporaryScale !== zoom && zoom > 0 ? temporaryScale / zoom : 1;

  const cells = [...pages.keys()].sort((a, b) => a - b);
  // A current page not fetched (yet, or at all) holds nobody back.
  const currentPage = pages.get(currentPageNumber);
  const othersMayDraw = !currentPage || drawnPages.has(currentPage);
  const cellBox = (position: number, size: { width: number; height: number }, pullBack = 0) => {
    const offset = layout.offset(position) - pullBack;
    const crossOffset = (layout.contentCross - across(size, flow)) / 2;
    return {
      position: 'absolute' as const,
      left: horizontal ? margins.left + offset : margins.left + crossOffset,
      top: horizontal ? margins.top + crossOffset : margins.top + offset,
      width: size.width,
      height: size.height,
      transition: gliding ? GLIDE : undefined,
    };
  };
  const stripSlot = slotMap.slotOfThread;
  const strip =
    Strip && stripOpen && stripSize && stripSlot !== undefined && threadPage !== undefined ? (
      <div
        key="thread-strip"
        className="qm-pdf-grid-cell qm-pdf-grid-thread"
        data-position={stripSlot}
        data-thread-page={threadPage}
        data-tour="reader.pageThread"
        style={cellBox(stripSlot, stripSize, gutter)}
      >
        <Strip pageNumber={threadPage} width={stripSize.width} height={stripSize.height} side={horizontal} />
      </div>
    ) : null;

  return (
    <div
      ref={contentRef}
      className="qm-pdf-grid"
      style={{
        position: 'relative',
        width: totalWidth,
        height: totalHeight,
        transform: gesture !== 1 ? `scale(${gesture})` : undefined,
        transformOrigin: gesture !== 1 ? `${elementOrigin.x}px ${elementOrigin.y}px` : undefined,
      }}
    >
      {cells.map((pageNumber) => {
        const page = pages.get(pageNumber)!;
        const position = slotMap.slotOfPage(pageNumber);
        const size = layout.cellSize(position);
        // Keyed by page: a strip opening before a cell moves it without drawing it again.
        return (
          <div key={pageNumber} className="qm-pdf-grid-cell" data-position={position} style={cellBox(position, size)}>
              <PDFPage
                page={page}
                scale={viewScale}
                width={size.width}
                height={size.height}
                mayDraw={pageNumber === currentPageNumber || othersMayDraw}
                onDrawn={() => markDrawn(page)}
              />
          </div>
        );
      })}
      {/* Last in the document whatever its place, so that it never moves another cell or is moved itself. */}
      {strip}
    </div>
  );
}
