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
export { ConnectedNotebookSidebar } from './notes/ConnectedNotebookSidebar';
export { ConnectedAnnotationSidebar } from './sidebars/ConnectedAnnotationSidebar';
export { AnnotationsSidebar, EMPTY_SHEET_TEXT, type AnnotationsSidebarProps } from './sidebars/AnnotationsSidebar';
export { AnnotationModal, NOTE_COLOURS, type AnnotationModalProps } from './sidebars/AnnotationModal';
export { ConnectedAnnotationAddModal, ConnectedAnnotationUpdateModal } from './sidebars/ConnectedAnnotationModals';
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
export { DeepLinks } from './notes/DeepLinks';
export { PagePips } from './notes/PagePips';
export { PageThreadStrip } from './notes/PageThreadStrip';
export { type PdfPageLayerProps } from './core/pageLayers';
export { ConnectedEPUBViewer, type ConnectedEPUBViewerProps } from './epub/ConnectedEPUBViewer';
export { EpubViewer, RESIZE_SETTLE_MS, epubBookmarkLabel, epubPageLabels, type EpubViewerProps } from './epub/EpubViewer';
export {
  EpubDocumentProvider,
  EpubDocumentContext,
  useEpubDocument,
  useEpubDocumentContext,
  type EpubHandle,
  type ShownEpubSection,
  type EpubDocumentValue,
} from './epub/EpubDocumentContext';
export { makeCustomIframeView, type CustomIframeViewOptions, type FrameTap } from './epub/makeCustomIframeView';
export {
  epubPageStarts,
  epubPageOfCfi,
  pageOfCfi,
  pageStartCfi,
  parseSavedPages,
  epubInitialPlace,
  EPUB_PAGE_BREAK,
} from './epub/pages';
export { loadEpubRenderer } from './epub/renderer';
export { getPageFlipperWidth, tapAction, swipeTurn, SWIPE_MIN_PX } from './epub/gestures';
export { EPUB_THEMES, type EpubThemeName } from './epub/themes';
export { hardenSection, SECTION_CONTENT_POLICY } from './epub/contentHardening';
export { epubContents } from './epub/contents';
export { skipNextToolbarToggle, shouldSkipToolbarToggle, TOOLBAR_TOGGLE_SKIP_MS } from './toolbars/toolbarToggleGuard';
export { useEpubFindController, EPUB_FIND_RATE_LIMIT_MS } from './search/useEpubFindController';
export { findInSection, type EpubMatch } from './search/findInSection';
export { Task, setTimeoutOnWorker, type CancellableTimeout } from './search/Task';
export { EPUBSettings, ConnectedEPUBSettings, EPUB_FONTS, EPUB_FONT_SIZES, type EPUBSettingsProps, type EPUBDisplaySettings } from './settings/EPUBSettings';
export { ConnectedDictionaryDialog, type ConnectedDictionaryDialogProps } from './modals/ConnectedDictionaryDialog';
export { DictionaryPopover } from './modals/DictionaryPopover';
export { DictionarySearch, type DictionarySearchProps } from './modals/DictionarySearch';

// Reader view: its state, the screen, and the rules it is built on.
export {
  ReaderViewProvider,
  useReaderView,
  useReaderViewOffered,
  type ReaderViewValue,
  type ReaderViewTarget,
  type ReaderViewPanel,
} from './readerView/ReaderViewProvider';
export { ConnectedReaderView } from './readerView/ConnectedReaderView';
export { ReaderView } from './readerView/screen/ReaderView';
export { ReaderColumn, type ReaderColumnHandle, type ReaderColumnProps } from './readerView/screen/ReaderColumn';
export { ReadAloudProvider, type ColumnReadAloud, type ColumnReadAloudOptions, type UseColumnReadAloud } from './readerView/screen/readAloudSeam';
export { useTTS } from './readerView/readAloud/useTTS';
export { SpeechApiProvider } from './readerView/readAloud/speechContext';
export { createSpeechApi, type SpeechApi } from './readerView/readAloud/speechApi';
export { FONTS, THEMES, themeOf, type ThemeColours } from './readerView/screen/theme';
export { characterAt } from './readerView/screen/characterAt';
export { blockDomText, offsetIn, rangeIn } from './readerView/screen/blockDom';
export { SETTINGS_KEY, DEFAULT_SETTINGS, readSettings, parseSettings, RATES, nextRate, type ReaderViewSettings } from './readerView/settings';
export type { ReaderSource } from './readerView/source/readerSource';
export { usePdfReaderSource } from './readerView/source/usePdfReaderSource';
export { loadPageBlocks, rawPageText, type PdfTextDocument } from './readerView/text/pdfText';
export { pageBlocks, carriesOn } from './readerView/text/blocks';
export { linesOf, smallCapsFixed, type PdfTextItem } from './readerView/text/lines';
export { layOut, itemText, joinAcrossPages, isLaidBlock, type LaidItem, type LaidPart, type LaidBlock } from './readerView/text/layout';
export { splitRuns, blockText, type ReaderRun, type ReaderBlock, type JoinKind } from './readerView/text/runs';
export { findText, findWholeText, normalise } from './readerView/text/findText';
export { detectLang, languageBreaks, otherLanguage, type Detected } from './readerView/language/detect';
export { cleanLang, deviceLang, pickLang } from './readerView/language/tags';
export { nameOf } from './readerView/language/nameOf';
export { pdfTextLanguage, epubLanguage, type BookLanguage } from './readerView/language/bookLanguage';
export { useBookLanguage, useBookLanguageFound } from './readerView/language/useBookLanguage';
export { sentences, MAX_SENTENCE, type Span } from './readerView/segments';
export { httpErrorResponse } from './readerView/httpErrorResponse';
export {
  createTranslateApi,
  TranslateUnavailable,
  TranslateFailed,
  isTransient,
  BATCH,
  MAX_TEXT,
  type Language,
  type Translation,
  type TranslateApi,
  type UnavailableReason,
} from './readerView/translate/translateApi';
export { TranslateApiProvider, sessionTranslateApi } from './readerView/translate/translateContext';
export { useTranslateLanguages, useTranslation, useTranslations } from './readerView/translate/queries';
export { hasModule } from './readerView/modules';
export { tourHostArea, READER_VIEW_TOUR_AREA, type ReaderViewTourActions } from './readerView/tourHost';
export {
  AnnotationSaveQueue,
  flushWhenLeaving,
  SAVE_DELAY_MS,
  RETRY_DELAYS_MS,
  type SaveQueueApi,
  type SaveQueueOptions,
  type SaveQueueTimers,
  type ServerState,
} from './drawing/saveQueue';
export { emptyHistory, pushEntry, takeUndo, takeRedo, rekeyHistory, HISTORY_LIMIT, type History, type HistoryEntry, type HistoryChange } from './drawing/history';
export { PEN_COLOURS, PEN_WIDTHS, DEFAULT_PEN_WIDTH, AREA_COLOURS } from './drawing/palette';
export { STROKE_LINGER_MS, PALM_REJECT_MS, PINCH_THRESHOLD } from './drawing/inputRules';
export { readerTourPieces, readerViewTourPieces } from './tours/readerTourPieces';
export { ReaderTourHost, readerTourHost, subscribeReaderTourHosts } from './tours/ReaderTourHost';
export { setReaderToursRunning } from './tours/toursRunning';
export {
  DrawingSessionContext,
  useDrawingSession,
  inactiveSession,
  type DrawingSessionValue,
  type DrawTool,
  type AreaStyle,
  type AreaShape,
  type PendingItem,
  type Point,
} from './drawing/session';
export { applyOverrides, moveBy, type Overrides, type PlacedItem } from './drawing/overrides';
export { DrawingSessionProvider } from './drawing/DrawingSessionProvider';
export { PenLayer, type PenLayerProps } from './drawing/PenLayer';
export { DrawingPalette } from './drawing/DrawingPalette';
export { ALL_TOOLS as ALL_DRAWING_TOOLS } from './drawing/paletteRules';
export { DrawButton } from './drawing/DrawButton';
export { drawOffered } from './drawing/drawingAccess';
export { useCUDChangeManager, type CUDChangeManager, type CUDChangeManagerOptions } from './items/useCUDChangeManager';
export { itemsToShow, type ShowContext } from './items/showRule';
export { bufferedUpdate, type PageItem } from './items/bufferedUpdate';
export { ShapesRenderer, type ShapesRendererProps } from './items/ShapesRenderer';
export { ConnectedShapesRenderer } from './items/ConnectedShapesRenderer';
export { unitsPerPixel, itemAt, toggleInSelection, groupDragOffset, groupMoved, type Selection } from './items/multiSelect';
export { SHEET_TYPES, DEFAULT_SHEET_FILTER, filterTypes, withTypes, afterUsersChanged, appliedFilter, toggleAll, toggleOne } from './sidebars/annotationFilter';
export { sheetAnnotations, newMediaNote, noteError, commentToSend, timeAgo, MEDIA_NOTE_MAX, MEDIA_NOTE_COLOUR, type MediaNoteValues } from './sidebars/sheetNotes';
export { NotificationBell, type NotificationBellProps } from './notifications/NotificationBell';
export { NotesReviewDialog } from './notifications/NotesReviewDialog';
export { useNotifications, useRefreshNotifications, useReadNotificationsFor, NotificationsApiProvider, type NotificationsState } from './notifications/useNotifications';
export { setNotesReviewOpen } from './notifications/uiState';
export { toReviewByCloud } from './notifications/reviewList';
export type { Notification, NotificationKind, NotificationTarget, NotificationGroup } from './notifications/parts';
export type { ClassNote, NotificationFeed, NotificationsApi } from './notifications/api';
