import { Component, useEffect, useRef, type ReactNode, type RefObject } from 'react';
import type { ErrorType } from '@quillmere/data';
import { makePageLabelsByLocation } from './constants';
import { useDocumentWithExtras, type DocumentData } from './DocumentWithExtrasContext';
import { useReaderBindings } from './readerBindings';
import { BookLoading, type LoadingBook } from './BookLoading';
import { ErrorScreen } from './ErrorScreen';
import { chooseScreen, errorMessage } from './screenChoice';
import { PDFViewer } from '../pdf/PDFViewer';
import { ImageViewer } from '../media/ImageViewer';
import { MediaViewer } from '../media/MediaViewer';
import { CLICKAWAY_LISTENER_ID } from '../toolbars/toolbarToggle';
import { usePDFToggleToolbarsListener } from '../toolbars/usePDFToggleToolbarsListener';
import { usePinnedToolbars } from '../toolbars/usePinnedToolbars';
import { useToolbarInsets } from '../toolbars/useToolbarInsets';
import { viewerPadding } from '../toolbars/toolbarVisibility';
import { useReaderView } from '../readerView/ReaderViewProvider';

export interface ReaderDocumentData {
  error?: ErrorType;
  data?: DocumentData;
  type?: string;
  progress?: number;
  loading?: boolean;
}

class ViewerBoundary extends Component<
  { children: ReactNode; onReload?: () => void; onGoBack?: () => void },
  { error?: unknown }
> {
  override state: { error?: unknown } = {};
  static getDerivedStateFromError(error: unknown) {
    return { error };
  }
  override render() {
    if (this.state.error !== undefined) {
      return (
        <ErrorScreen
          message={errorMessage(this.state.error as { type?: string })}
          onReload={() => {
            this.setState({ error: undefined });
            this.props.onReload?.();
          }}
          onGoBack={this.props.onGoBack}
        />
      );
    }
    return this.props.children;
  }
}

export function DocumentViewer({
  documentData,
  book,
  containerRef,
  onGoBack,
  onReload,
  epubViewer,
  readerView: readerViewSlot,
  toolbarToggleGuard,
}: {
  documentData: ReaderDocumentData;
  book?: LoadingBook;
  /** The reader's root, holding the toolbars whose heights pad the pages. */
  containerRef?: RefObject<HTMLDivElement | null>;
  onGoBack?: () => void;
  onReload?: () => void;
  /** The EPUB viewer, which lives in its own module. */
  epubViewer?: ReactNode;
  /** Reader view, shown while it is open: in place of a PDF's pages, over an EPUB's. */
  readerView?: ReactNode;
  toolbarToggleGuard?: () => boolean;
}) {
  const context = useDocumentWithExtras();
  const bindings = useReaderBindings();
  const noContainer = useRef<HTMLDivElement>(null);
  const pinned = usePinnedToolbars();
  const readerView = useReaderView().open && readerViewSlot !== undefined;
  const insets = useToolbarInsets(containerRef ?? noContainer, pinned || readerView);
  usePDFToggleToolbarsListener({ shouldSkipToggle: toolbarToggleGuard });
  const { setData, setType, setProgress, setPrepareError, setPreparingDocumentData } = context;

  useEffect(() => {
    setData(documentData.data);
    setType(documentData.type || undefined);
    setProgress(documentData.progress);
    setPrepareError(documentData.error);
    setPreparingDocumentData(!!documentData.loading);
  }, [documentData, setData, setType, setProgress, setPrepareError, setPreparingDocumentData]);

  // A viewer must never act on a navigation request made in another book.
  const { clearDocumentControl, setToolbarsOpen, setPageLabels } = bindings;
  useEffect(() => {
    clearDocumentControl();
    return () => clearDocumentControl();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a request is cleared when the book changes, not when the bindings object is rebuilt
  }, [bindings.bookId]);

  const failed = !!(context.prepareError ?? context.error);
  useEffect(() => {
    if (failed) setToolbarsOpen(false);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the failure closes the toolbars; the setter is stable in effect
  }, [failed]);

  const labels = context.extras.labels;
  useEffect(() => {
    if (!labels) return;
    setPageLabels({ pageLabelsByLocation: makePageLabelsByLocation(labels), loadingPageLabels: false, numPages: labels.length });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the labels are reported when they change, not when the bindings object is rebuilt
  }, [labels]);

  const screen = chooseScreen({
    prepareError: context.prepareError,
    error: context.error,
    loading: context.loading,
    type: context.type,
  });

  let content: ReactNode;
  switch (screen.kind) {
    case 'error':
      content = <ErrorScreen message={screen.message} onReload={onReload} onGoBack={onGoBack} />;
      break;
    case 'PDF':
      content = <PDFViewer documentData={context.data} pagesHidden={readerView} />;
      break;
    case 'EPUB':
      content = epubViewer ?? null;
      break;
    case 'PLAYER':
      content = <MediaViewer data={context.data} onGoBack={onGoBack} />;
      break;
    case 'IMAGE':
      content = <ImageViewer url={context.data} />;
      break;
    default:
      content = <BookLoading book={book} progress={context.progress} onCancel={onGoBack} />;
  }

  return (
    <div
      id={CLICKAWAY_LISTENER_ID}
      className="qm-document-viewer"
      style={{
        position: 'relative',
        flex: 1,
        minHeight: 0,
        display: 'flex',
        boxSizing: 'border-box',
        ...viewerPadding({ pinned, readerView }, insets),
      }}
    >
      <ViewerBoundary onReload={onReload} onGoBack={onGoBack}>
        {/* Inside the padding, so that reader view lying over the document keeps clear of pinned bars. */}
        <div style={{ position: 'relative', flex: 1, minWidth: 0, minHeight: 0, display: 'flex' }}>
          {content}
          {/* Reader view lies over the document area; it stays mounted to hand back its place when it closes. */}
          {(screen.kind === 'PDF' || screen.kind === 'EPUB') && readerViewSlot}
        </div>
      </ViewerBoundary>
    </div>
  );
}
