import {
  AnnotationCard,
  ConnectedBookmarkSidebar,
  ConnectedAnnotationSidebar,
  ConnectedReaderView,
  ConnectedBottom,
  ConnectedPDFHighlightsRenderer,
  ConnectedShapesRenderer,
  ConnectedEPUBViewer,
  EpubDocumentProvider,
  ConnectedTOCSidebar,
  ConnectedToastGenerator,
  ConnectedTopToolbar,
  DeepLinks,
  DrawingPalette,
  DrawingSessionProvider,
  NewReader,
  NotesProvider,
  PagePips,
  PageThreadStrip,
  ReaderBindingsProvider,
  ReaderViewProvider,
  ReaderTourHost,
  SelectionModalManager,
  shouldSkipToolbarToggle,
  TextSelectionProvider,
  type NewReaderProps,
  type ReaderDocumentData,
  type ReaderSlots,
} from '@quillmere/new-reader';
import { useStoreReaderBindings } from './useStoreReaderBindings';

// The reader's chrome on the application store; one set for every book.
const storeSlots: ReaderSlots = {
  // Selection first: the EPUB viewer's frames and the PDF pages both hand it their selections.
  providers: [TextSelectionProvider, NotesProvider, EpubDocumentProvider, DrawingSessionProvider, ReaderViewProvider],
  epubViewer: <ConnectedEPUBViewer />,
  readerView: <ConnectedReaderView />,
  toolbarToggleGuard: shouldSkipToolbarToggle,
  // The page items lie above the text highlights, the margin markers above both.
  pdfPageLayers: [ConnectedPDFHighlightsRenderer, ConnectedShapesRenderer, PagePips],
  pdfThreadStrip: PageThreadStrip,
  topToolbar: <ConnectedTopToolbar />,
  bottomToolbar: <ConnectedBottom />,
  modals: <SelectionModalManager />,
  sidebars: (
    <>
      <ConnectedAnnotationSidebar />
      <ConnectedBookmarkSidebar />
      <ConnectedTOCSidebar />
      <ReaderTourHost />
    </>
  ),
  toasts: <ConnectedToastGenerator />,
  deepLinks: <DeepLinks />,
  // The drawing palette docks beside the pages within the reader.
  floating: (
    <>
      <AnnotationCard />
      <DrawingPalette />
    </>
  ),
};

/** The reader core, reading and writing the application store. */
export function StoreReader({ documentData, ...props }: NewReaderProps) {
  const bindings = useStoreReaderBindings();
  return (
    <ReaderBindingsProvider value={bindings}>
      {/* The page's error types are the preparation's three, all of which the reader has messages for. */}
      <NewReader documentData={documentData as ReaderDocumentData} slots={storeSlots} {...props} />
    </ReaderBindingsProvider>
  );
}
