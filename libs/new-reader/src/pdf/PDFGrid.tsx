import { useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { PDFPageProxy } from 'pdfjs-dist';
import { areaLogger } from '@quillmere/common';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useReaderBindings } from '../core/readerBindings';
import { currentPosition, positionsToRender } from './bufferWindow';
import { baseScale as fitScale, cssSizeOfPage, across, mostCommonSize, type Size } from './cellSizes';
import { GridLayout } from './gridLayout';
import { usePDFGridNavigation } from './usePDFGridNavigation';
import { useZoom } from './useZoom';
import { PDFPage } from './PDFPage';
import 'pdfjs-dist/web/pdf_viewer.css';
import './pdfGrid.css';

const log = areaLogger('pdf');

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
  const count = pdfDocument?.numPages ?? 0;
  const contentRef = useRef<HTMLDivElement>(null);

  const [pages, setPages] = useState<ReadonlyMap<number, PDFPageProxy>>(new Map());
  const [measured, setMeasured] = useState<ReadonlyMap<number, Size>>(new Map());
  // The pages whose first drawing has ended. The others of the window wait for the current one:
  // drawn together they would share the renderer's worker with it, and the page in view would
  // come last.
  const [drawnPages, setDrawnPages] = useState<ReadonlySet<PDFPageProxy>>(new Set());
  const markDrawn = (page: PDFPageProxy) => setDrawnPages((old) => (old.has(page) ? old : new Set(old).add(page)));
  useEffect(() => setDrawnPages(new Set()), [pdfDocument]);

  const current = currentPosition(location, count);
  const wanted = useMemo(() => positionsToRender(current, bufferSize, count), [current, bufferSize, count]);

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
  const layout = useMemo(
    () =>
      new GridLayout({
        count,
        measured,
        viewScale,
        gutter,
        flow,
        continuous,
        viewer,
        windowInnerHeight: typeof window === 'undefined' ? undefined : window.innerHeight,
      }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the viewer box is rebuilt from its two sizes, which are listed instead of the object
    [count, measured, viewScale, gutter, flow, continuous, outerWidth, outerHeight],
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
  const currentPage = pages.get(current);
  const othersMayDraw = !currentPage || drawnPages.has(currentPage);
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
      {cells.map((position) => {
        const page = pages.get(position)!;
        const size = layout.cellSize(position);
        const offset = layout.offset(position);
        const crossOffset = (layout.contentCross - across(size, flow)) / 2;
        return (
          <div
            key={position}
            className="qm-pdf-grid-cell"
            data-position={position}
            style={{
              position: 'absolute',
              left: horizontal ? margins.left + offset : margins.left + crossOffset,
              top: horizontal ? margins.top + crossOffset : margins.top + offset,
              width: size.width,
              height: size.height,
            }}
          >
            <PDFPage
              page={page}
              scale={viewScale}
              width={size.width}
              height={size.height}
              mayDraw={position === current || othersMayDraw}
              onDrawn={() => markDrawn(page)}
            />
          </div>
        );
      })}
    </div>
  );
}
