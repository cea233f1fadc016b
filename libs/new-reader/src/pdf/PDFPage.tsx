import { useCallback, useEffect, useRef, useState } from 'react';
import type { PDFPageProxy } from 'pdfjs-dist';
import { areaLogger } from '@quillmere/common';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import type { PDFPageView } from './pdfViewerLib';
import { loadPdfViewerLib } from './loadPdfViewerLib';
import { usePdfPageLayers } from '../core/pageLayers';
import { SelectionStream } from '../selection/SelectionStream';
import { useTextSelection, type SelectionState } from '../selection/TextSelectionContext';

const log = areaLogger('pdf');
const REDRAW_DELAY_MS = 400;

const isCancel = (error: unknown) => (error as { name?: string } | null)?.name === 'RenderingCancelledException';

/**
 * One page drawn by the renderer's page view, with its text layer (selection and find) and its
 * link layer. A zoom first stretches the existing drawing and redraws once it has settled. The
 * first drawing waits until `mayDraw` holds; `onDrawn` hears when it has ended, however it ended
 * (drawn, failed, or cancelled by a zoom), so that nobody waits for it for ever.
 */
export function PDFPage({
  page,
  scale,
  height,
  width,
  mayDraw = true,
  onDrawn,
}: {
  page: PDFPageProxy;
  /** The view scale (base scale × zoom). */
  scale: number;
  height: number;
  width: number;
  mayDraw?: boolean;
  onDrawn?: () => void;
  pdfViewerContainer?: HTMLElement | null;
  pdfGridContainer?: HTMLElement | null;
  pdfGridCell?: HTMLElement | null;
}) {
  const { extras } = useDocumentWithExtras();
  const { eventBus, pdfFindController, linkService } = extras;
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<PDFPageView | undefined>(undefined);
  const [pageElement, setPageElement] = useState<HTMLDivElement | null>(null);
  const [drawn, setDrawn] = useState(false);
  // The renderer's text layer: selection and the layers measure from it. A redraw may put a new one
  // in its place, so it is looked up after every drawing.
  const [textLayer, setTextLayer] = useState<HTMLElement | null>(null);
  const findTextLayer = useCallback(() => setTextLayer(hostRef.current?.querySelector<HTMLElement>('.textLayer') ?? null), []);
  const { customTextSelection, setSelectionState } = useTextSelection();
  const layers = usePdfPageLayers();
  const scaleRef = useRef(scale);
  scaleRef.current = scale;
  const mayDrawRef = useRef(mayDraw);
  mayDrawRef.current = mayDraw;
  const onDrawnRef = useRef(onDrawn);
  onDrawnRef.current = onDrawn;
  // The view whose first drawing has begun.
  const drawingRef = useRef<PDFPageView | undefined>(undefined);

  const drawFirst = (view: PDFPageView) => {
    drawingRef.current = view;
    view.draw().then(
      () => {
        setDrawn(true);
        findTextLayer();
        onDrawnRef.current?.();
      },
      (error: unknown) => {
        if (!isCancel(error)) log.error('Could not draw page', page.pageNumber, error);
        onDrawnRef.current?.();
      },
    );
  };

  useEffect(() => {
    const host = hostRef.current;
    if (!host || !eventBus) return;
    let view: PDFPageView | undefined;
    let live = true;
    void loadPdfViewerLib().then(({ PDFPageView }) => {
      if (!live) return;
      view = new PDFPageView({
        container: host,
        eventBus,
        id: page.pageNumber,
        scale: scaleRef.current,
        defaultViewport: page.getViewport({ scale: scaleRef.current * (96 / 72) }),
        textLayerMode: 1,
        annotationMode: 1,
        layerProperties: {
          annotationEditorUIManager: null,
          annotationStorage: null,
          downloadManager: null,
          enableScripting: false,
          fieldObjectsPromise: null,
          findController: pdfFindController ?? null,
          hasJSActionsPromise: null,
          linkService,
        },
      } as ConstructorParameters<typeof PDFPageView>[0]);
      view.setPdfPage(page);
      viewRef.current = view;
      setDrawn(false);
      document.documentElement.style.setProperty('--scale-factor', String(view.viewport.scale));
      if (mayDrawRef.current) drawFirst(view);
    });
    return () => {
      live = false;
      view?.destroy();
      host.replaceChildren();
      viewRef.current = undefined;
      setTextLayer(null);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [page, eventBus, pdfFindController, linkService]);

  useEffect(() => {
    const view = viewRef.current;
    if (mayDraw && view && drawingRef.current !== view) drawFirst(view);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [mayDraw]);

  useEffect(() => {
    const view = viewRef.current;
    if (!view || view.scale === scale) return;
    view.update({ scale, drawingDelay: REDRAW_DELAY_MS });
    document.documentElement.style.setProperty('--scale-factor', String(view.viewport.scale));
    const timer = setTimeout(() => {
      view.update({ scale });
      view.draw().then(findTextLayer, (error: unknown) => {
        if (!isCancel(error)) log.error('Could not redraw page', page.pageNumber, error);
      });
    }, REDRAW_DELAY_MS);
    return () => clearTimeout(timer);
  }, [scale, page, findTextLayer]);

  // The web view's selection stays off the text while the reader draws its own.
  useEffect(() => {
    if (!textLayer) return;
    textLayer.style.userSelect = customTextSelection ? 'none' : '';
    textLayer.style.setProperty('-webkit-user-select', customTextSelection ? 'none' : '');
  }, [textLayer, customTextSelection]);

  // Another page's selection must not be undone when this page's selection goes.
  const onSelectionStateChange = useCallback(
    (state: SelectionState | undefined) =>
      setSelectionState((previous) => state ?? (previous?.referenceElement === textLayer ? undefined : previous)),
    [setSelectionState, textLayer],
  );

  return (
    <div
      ref={setPageElement}
      className="qm-pdf-page"
      data-pagenumber={page.pageNumber}
      data-tour="reader.page"
      style={{ position: 'relative', width, height }}
      onContextMenu={customTextSelection ? (event) => event.preventDefault() : undefined}
    >
      <div className="qm-pdf-page-template" style={{ position: 'absolute', inset: 0, background: 'white' }} />
      {/* The renderer's own covers (its loading picture) stay inside its drawing, under the layers. */}
      <div ref={hostRef} className="pdfViewer qm-pdf-page-host" style={{ position: 'absolute', inset: 0, isolation: 'isolate' }} />
      {layers.map((Layer, index) => (
        <Layer
          key={index}
          pageNumber={page.pageNumber}
          scale={scale}
          width={width}
          height={height}
          pageContainer={pageElement}
          rootContainer={textLayer}
          zIndex={index + 1}
        />
      ))}
      <SelectionStream
        custom={customTextSelection}
        element={textLayer}
        markersContainer={pageElement}
        selectionCanvasContainer={pageElement}
        location={String(page.pageNumber)}
        onSelectionStateChange={onSelectionStateChange}
      />
      {!drawn && <div className="qm-pdf-page-loading" aria-hidden style={{ position: 'absolute', inset: 0 }} />}
    </div>
  );
}
