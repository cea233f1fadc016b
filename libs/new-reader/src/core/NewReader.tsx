import { useEffect, useRef, type ComponentType, type ReactNode } from 'react';
import { DocumentWithExtrasProvider } from './DocumentWithExtrasContext';
import { DocumentViewer, type ReaderDocumentData } from './DocumentViewer';
import { ReaderPositionInUrl } from './ReaderPositionInUrl';
import type { LoadingBook } from './BookLoading';
import { NOTES_ACCENT } from '../notes/notesAccent';
import { PdfPageLayersContext, PdfThreadStripContext, type PdfPageLayerProps, type PdfThreadStripProps } from './pageLayers';
import { abandonEarlyOpening, openPdfEarly } from '../pdf/getPDFDocument';

const NO_LAYERS: ComponentType<PdfPageLayerProps>[] = [];

/**
 * The parts of the reader built in other modules (toolbars, sidebars, the EPUB viewer, the
 * annotation card, the drawing palette, tours) and the providers they need inside the document
 * state. Each is optional so the reader shows a document on its own.
 */
export interface ReaderSlots {
  /** Providers inside the document state, outermost first (EPUB, selection, notes, drawing, reader view). */
  providers?: ComponentType<{ children: ReactNode }>[];
  topToolbar?: ReactNode;
  bottomToolbar?: ReactNode;
  sidebars?: ReactNode;
  toasts?: ReactNode;
  /** The dialogs every viewer mounts beside its pages (bookmark, annotation, dictionary). */
  modals?: ReactNode;
  deepLinks?: ReactNode;
  epubViewer?: ReactNode;
  /** Reader view: shown in place of a PDF's pages and over an EPUB's while it is open. */
  readerView?: ReactNode;
  floating?: ReactNode;
  /** Layers drawn over every PDF page, lowest first (the highlights). */
  pdfPageLayers?: ComponentType<PdfPageLayerProps>[];
  /** The notes strip laid into the PDF grid after the page whose thread is open. */
  pdfThreadStrip?: ComponentType<PdfThreadStripProps>;
  /**
   * Claims a click on the pages that something there has already handled, so that it does not
   * also show or hide the toolbars; asked once per click that would toggle them.
   */
  toolbarToggleGuard?: () => boolean;
}

export function NewReader({
  documentData,
  book,
  onGoBack,
  onReload,
  className,
  slots = {},
}: {
  documentData: ReaderDocumentData;
  book?: LoadingBook;
  onGoBack?: () => void;
  onReload?: () => void;
  className?: string;
  slots?: ReaderSlots;
}) {
  const containerRef = useRef<HTMLDivElement>(null);
  // The document starts opening now, while the reader's parts mount; the viewer takes it over.
  if (documentData.type === 'PDF' && documentData.data && !documentData.error) openPdfEarly(documentData.data);
  useEffect(() => abandonEarlyOpening, []);
  // The toolbars lie over the reader's edges (positioned against this root); the document viewer
  // keeps the pages clear of them when they are pinned.
  let inner: ReactNode = (
    <div
      ref={containerRef}
      className={['qm-new-reader', className].filter(Boolean).join(' ')}
      style={{
        position: 'relative',
        display: 'flex',
        flexDirection: 'column',
        height: '100%',
        overflow: 'hidden',
        ['--notes-accent' as string]: NOTES_ACCENT,
      }}
    >
      {slots.topToolbar}
      <DocumentViewer
        documentData={documentData}
        book={book}
        containerRef={containerRef}
        onGoBack={onGoBack}
        onReload={onReload}
        epubViewer={slots.epubViewer}
        readerView={slots.readerView}
        toolbarToggleGuard={slots.toolbarToggleGuard}
      />
      {slots.bottomToolbar}
      {slots.modals}
      {slots.sidebars}
      {slots.toasts}
      {slots.deepLinks}
      <ReaderPositionInUrl />
      {slots.floating}
    </div>
  );
  inner = <PdfPageLayersContext.Provider value={slots.pdfPageLayers ?? NO_LAYERS}>{inner}</PdfPageLayersContext.Provider>;
  inner = <PdfThreadStripContext.Provider value={slots.pdfThreadStrip ?? null}>{inner}</PdfThreadStripContext.Provider>;
  for (const Provider of [...(slots.providers ?? [])].reverse()) inner = <Provider>{inner}</Provider>;
  return <DocumentWithExtrasProvider>{inner}</DocumentWithExtrasProvider>;
}
