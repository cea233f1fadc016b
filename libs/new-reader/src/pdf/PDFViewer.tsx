import { useEffect, useRef } from 'react';
import { useLocation } from 'react-router';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useReaderBindings } from '../core/readerBindings';
import { usePDFFindController } from '../search/usePDFFindController';
import { notePress } from '../selection/recentPress';
import { useTextSelection } from '../selection/TextSelectionContext';
import { useComponentSize } from './useComponentSize';
import { PDFGrid } from './PDFGrid';
import { PDFPrintIframe } from './PDFPrintIframe';
import { isEditableTarget } from './takeOver';
import type { PdfData } from './pdfSource';

/**
 * The PDF's pages. While reader view is open (`pagesHidden`) the page grid is not drawn; the
 * viewer stays, with its find controller and keys, so requests made meanwhile reach reader view.
 */
export function PDFViewer({ documentData: _documentData, pagesHidden = false }: { documentData?: PdfData; pagesHidden?: boolean }) {
  const context = useDocumentWithExtras();
  const bindings = useReaderBindings();
  const address = useLocation();
  const scrollRef = useRef<HTMLDivElement>(null);
  const { width, height } = useComponentSize(scrollRef);
  const { location, setLocation, setScale, pdfDocument, setFindController } = context;

  // The document's find controller, for the search bar; it leaves with the viewer.
  const { controller: findController } = usePDFFindController(context.extras.pdfFindController, context.extras.eventBus);
  useEffect(() => setFindController(findController), [findController, setFindController]);
  useEffect(() => () => setFindController(undefined), [setFindController]);

  // The place to open at: the link's page, else the saved one.
  useEffect(() => {
    if (location !== undefined) return;
    const p = new URLSearchParams(address.search).get('p');
    const saved = bindings.viewState?.location;
    const place = p ?? saved;
    if (place) setLocation(place);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the starting place is chosen once, while no place is set; later address changes are the tracker's
  }, [location]);

  // The saved zoom, once; an undefined value would break every later zoom step.
  const scaleApplied = useRef(false);
  const savedScale = bindings.viewState?.scale;
  useEffect(() => {
    if (scaleApplied.current || typeof savedScale !== 'number' || !Number.isFinite(savedScale)) return;
    scaleApplied.current = true;
    setScale(savedScale);
  }, [savedScale, setScale]);

  const { requestNavigation } = bindings;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      if (event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') return;
      // In a field (the search box, a note) the keys move the caret by a word, not the page.
      if (isEditableTarget(event.target)) return;
      event.preventDefault();
      requestNavigation({ type: event.key === 'ArrowRight' ? 'next' : 'prev' });
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [requestNavigation]);

  // A mouse selects with the browser's own selection; touch and pen use the reader's.
  // Every press and release anywhere in the reader's document decides, before anything on the
  // page hears it.
  const { setCustomTextSelection } = useTextSelection();
  useEffect(() => {
    const onPointer = (event: globalThis.PointerEvent) => {
      notePress(event);
      setCustomTextSelection(event.pointerType !== 'mouse');
    };
    document.addEventListener('pointerdown', onPointer, true);
    document.addEventListener('pointerup', onPointer, true);
    return () => {
      document.removeEventListener('pointerdown', onPointer, true);
      document.removeEventListener('pointerup', onPointer, true);
    };
  }, [setCustomTextSelection]);

  const printable = bindings.bookOptions?.printable === true;
  return (
    <div className="qm-pdf-viewer" style={{ position: 'relative', flex: 1, minWidth: 0, minHeight: 0, display: 'flex' }}>
      <div
        ref={scrollRef}
        className="qm-pdf-scroll"
        data-testid="pdf-scroll"
        style={{
          flex: 1,
          overflow: 'auto',
          overflowAnchor: 'none',
          background: bindings.pdfSettings.darkMode ? '#1f2126' : '#e9ebef',
        }}
      >
        {!pagesHidden && pdfDocument && width > 0 && height > 0 && <PDFGrid containerRef={scrollRef} outerWidth={width} outerHeight={height} />}
      </div>
      {!pdfDocument && <div className="qm-pdf-loading" role="progressbar" aria-valuenow={context.progress} style={{ position: 'absolute', inset: 0 }} />}
      {printable && bindings.printMode && pdfDocument && (
        <PDFPrintIframe document={pdfDocument} onClose={() => bindings.setPrintMode(false)} />
      )}
    </div>
  );
}
