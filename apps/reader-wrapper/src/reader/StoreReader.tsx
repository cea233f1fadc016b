import {
  ConnectedBookmarkSidebar,
  ConnectedReaderView,
  ConnectedBottom,
  ConnectedEPUBViewer,
  EpubDocumentProvider,
  ConnectedTOCSidebar,
  ConnectedToastGenerator,
  ConnectedTopToolbar,
  ModalManager,
  NewReader,
  ReaderBindingsProvider,
  shouldSkipToolbarToggle,
  ReaderViewProvider,
  type NewReaderProps,
  type ReaderDocumentData,
  type ReaderSlots,
} from '@quillmere/new-reader';
import { useStoreReaderBindings } from './useStoreReaderBindings';

// The reader's chrome on the application store; one set for every book.
const storeSlots: ReaderSlots = {
  providers: [EpubDocumentProvider, ReaderViewProvider],
  epubViewer: <ConnectedEPUBViewer />,
  readerView: <ConnectedReaderView />,
  toolbarToggleGuard: shouldSkipToolbarToggle,
  topToolbar: <ConnectedTopToolbar />,
  bottomToolbar: <ConnectedBottom />,
  modals: <ModalManager />,
  sidebars: (
    <>
      <ConnectedBookmarkSidebar />
      <ConnectedTOCSidebar />
    </>
  ),
  toasts: <ConnectedToastGenerator />,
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
