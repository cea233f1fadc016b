export { ReaderPage } from './opening/ReaderPage';
export { ReaderPageServicesProvider, type ReaderPageServices, type NewReaderProps } from './opening/ReaderPageServices';
export { usePrepareDocument, type DocumentState } from './opening/usePrepareDocument';
export { prepareVessaDocument, type PreparedDocument, type PreparationDeps } from './opening/prepareVessaDocument';
export type { ErrorType, PreparationErrorType } from './opening/preparationFailure';
export { useReaderState, bookFileUrl, loadingBook, type LoadingBook, type ReaderBookData, type StartingViewState } from './opening/bookData';
export { parseInitialPlace, type InitialPlace } from './opening/initialPlace';
export { NewReader, type ReaderSlots } from './core/NewReader';
export { DocumentViewer, type ReaderDocumentData } from './core/DocumentViewer';
export { BookLoading } from './core/BookLoading';
export {
  DocumentWithExtrasProvider,
  useDocumentWithExtras,
  type DocumentWithExtrasValue,
  type DocumentExtras,
  type EpubPageIndexer,
} from './core/DocumentWithExtrasContext';
export {
  ReaderBindingsProvider,
  useReaderBindings,
  defaultPdfSettings,
  type ReaderBindings,
  type PdfSettings,
  type PdfLayoutReport,
  type PageLabelsReport,
} from './core/readerBindings';
export { ReaderPositionInUrl, isReaderPositionWrite } from './core/ReaderPositionInUrl';
export { readerCloud, noCloud } from './core/readerCloud';
export * as constants from './core/constants';
export {
  maxDictionaryQueryLength,
  getType,
  isPublisherOfBook,
  canEditAnnotation,
  makePageLabelsByLocation,
  round,
  type DocumentType,
} from './core/constants';
export { useDeepCompareMemoize } from './core/useDeepCompareMemoize';
export type { ReadStatEvent, ReadStatRecord } from './core/readStats';
export { ImageViewer } from './media/ImageViewer';
export { MediaViewer } from './media/MediaViewer';
export { PDFViewer } from './pdf/PDFViewer';
export { PDFGrid } from './pdf/PDFGrid';
export { PDFPage } from './pdf/PDFPage';
export { usePDFDocument } from './pdf/usePDFDocument';
export { getPDFDocument } from './pdf/getPDFDocument';
export { usePDFGridNavigation } from './pdf/usePDFGridNavigation';
export { useZoom } from './pdf/useZoom';
export { useComponentSize } from './pdf/useComponentSize';
export { makePageLabels } from './pdf/makePageLabels';
export { PDFPrintIframe, PDFPrintContainer } from './pdf/PDFPrintIframe';
export { ConnectedTopToolbar } from './toolbars/ConnectedTopToolbar';
export { TopToolbar, NARROW_TOOLBAR_QUERY, type TopToolbarProps } from './toolbars/TopToolbar';
export { offeredTopToolbarActions, type TopToolbarActionId, type TopToolbarOffer } from './toolbars/topToolbarActions';
export { ConnectedBottom } from './toolbars/ConnectedBottom';
export { BottomToolbar, ConnectedBottomToolbar, ZOOM_CONTROL_QUERY, NARROW_COUNT_QUERY, type BottomToolbarProps } from './toolbars/BottomToolbar';
export { PageNavigation, type PageNavigationProps } from './toolbars/PageNavigation';
export { PageScalerComponent, type PageScalerProps, type ZoomAction } from './toolbars/PageScalerComponent';
export { CopyLinkButton, copiedLinkMessage, COPY_LINK_FAILED } from './toolbars/CopyLinkButton';
export { readerShareLink, shareLinkEnvironment } from './toolbars/readerShareLink';
export { readerPageLabels, findPageLabel, pageLabelNotFound, shownPageIndex, type PageLabelSource } from './toolbars/pageLabels';
export { ZOOM_PRESETS, zoomIn, zoomOut, fitWidthZoom, zoomPercent } from './toolbars/zoomSteps';
export { PDFSettings, ConnectedPDFSettings, normalizeFlow, type PDFSettingsProps, type PDFDisplaySettings } from './settings/PDFSettings';
export { ToolbarContainer, TOOLBAR_SLIDE_MS, type ToolbarContainerProps } from './toolbars/ToolbarContainer';
export { usePinnedToolbars, PINNED_TOOLBARS_QUERY } from './toolbars/usePinnedToolbars';
export { useToolbarInsets } from './toolbars/useToolbarInsets';
export { usePDFToggleToolbarsListener, type ToggleToolbarsOptions } from './toolbars/usePDFToggleToolbarsListener';
export { CLICKAWAY_LISTENER_ID } from './toolbars/toolbarToggle';
export {
  topToolbarShown,
  bottomToolbarShown,
  viewerPadding,
  type ToolbarState,
  type ToolbarInsets,
  type ViewerPadding,
} from './toolbars/toolbarVisibility';
export { SearchBar } from './search/SearchBar';
export { SearchControls, SEARCH_DELAY, type SearchControlsProps, type SearchOption } from './search/SearchControls';
export { matchStatus, type MatchStatus } from './search/matchStatus';
export { usePDFFindController } from './search/usePDFFindController';
export { pdfQuery, pdfFindEvent, onlyHighlightAllChanged, type PdfFindEvent, type PdfFindType } from './search/pdfFind';
export { SidebarContainer, type SidebarContainerProps } from './sidebars/SidebarContainer';
export { ConnectedBookmarkSidebar } from './sidebars/ConnectedBookmarkSidebar';
export { BookmarksSidebar, type BookmarksSidebarProps } from './sidebars/BookmarksSidebar';
export { BookmarksList, type BookmarksListProps } from './sidebars/BookmarksList';
export { sortBookmarks, bookmarkLabel } from './sidebars/bookmarkOrder';
export { ConnectedTOCSidebar } from './sidebars/ConnectedTOCSidebar';
export { TOCSidebar, type TOCSidebarProps } from './sidebars/TOCSidebar';
export { TOC, type TOCProps } from './sidebars/TOC';
export { ModalManager, type ModalManagerProps } from './modals/ModalManager';
export { ConnectedBookmarkForm, type ConnectedBookmarkFormProps } from './modals/ConnectedBookmarkForm';
export { BookmarkForm, type BookmarkFormProps } from './modals/BookmarkForm';
export type { BookmarkSelection } from './modals/bookmarkRecord';
export { ConnectedToastGenerator } from './toasts/ConnectedToastGenerator';
export { ToastGenerator, TOAST_DURATION_MS, type ToastGeneratorProps } from './toasts/ToastGenerator';
export { TextSelectionProvider, TextSelectionContext, useTextSelection, type SelectionState, type TextSelectionValue } from './selection/TextSelectionContext';
export { SelectionStream, type SelectionStreamProps } from './selection/SelectionStream';
export { CustomSelection, HOLD_TIME_MS, type CustomSelectionOptions, type CustomSelectionState } from './selection/CustomSelection';
export { getSelectionStream, type SelectionResult, type SelectionStreamSource } from './selection/getSelectionStream';
export { sanitiseRange, serializeRange, deserializeRange } from './selection/rangePath';
export { getRangeTextContent } from './selection/rangeText';
export { clearSelection, selectedRange, onSelectionCleared } from './selection/clearSignal';
export { notePress } from './selection/recentPress';
export { SelectionModalManager } from './selection/SelectionModalManager';
export { AnnotationCard } from './highlights/AnnotationCard';
export { ConnectedPDFHighlightsRenderer } from './highlights/ConnectedPDFHighlightsRenderer';
export { PDFHighlightsRenderer, ANNOTATION_POPOVER_ID, type PDFHighlightsRendererProps } from './highlights/PDFHighlightsRenderer';
export { filterAnnoByOptions, isAnnotationShared } from './highlights/filterAnnoByOptions';
export { type AnnotationRect } from './highlights/rects';
export { skipNextToolbarToggle, shouldSkipToolbarToggle } from './toolbars/toolbarToggleGuard';
export {
  AUDIENCES,
  AUDIENCE_SAVE_MS,
  audienceOf,
  audiencePatch,
  audienceOptions,
  commonAudience,
  reviewPatch,
  type Audience,
} from './notes/audience';
export { mayReview, mayEditNote, mayDeleteNote } from './notes/review';
export { ModerationPill } from './notes/ModerationPill';
export { AudienceMenu, type AudienceMenuProps } from './notes/AudienceMenu';
export { NotesProvider, useNotes, type NotesValue, type NoteThread } from './notes/NotesProvider';
export { NOTES_ACCENT } from './notes/notesAccent';
export { type PdfPageLayerProps } from './core/pageLayers';
