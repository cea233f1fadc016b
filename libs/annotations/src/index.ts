export {
  annotationContainers,
  MEDIA_ICON_MIN,
  minSizeOf,
  grabRect,
  framePadding,
  isPadded,
  scaleRect,
  cleanRect,
  rectArea,
  rectContains,
  type Size,
} from './geometry';
export { rectAfterDrag, rectAfterResize, sameRect, textBoxHeight, type FrameBox } from './frameGeometry';
export {
  MEDIA_TYPE,
  VIDEO_RATIO,
  SHORTS_RATIO,
  AUDIO_BAR_HEIGHT,
  checkURLForMediaType,
  extractYouTubeId,
  isYouTubeShort,
  isAudioUrl,
  setMeasuredRatio,
  onMeasuredRatio,
  mediaRatioOf,
  mediaCaption,
  titleFromFileName,
  type MediaType,
  type MediaKind,
} from './media';
export { sanitizeAnnotationHtml, sanitizeTextBoxHtml, ALLOWED_IFRAME_HOSTNAMES } from './sanitize';
export { convertOldEmoticons, emojiFromImageUrl } from './emoticons';
export {
  annotationToFormValues,
  formValuesToAnnotation,
  type ItemFormValues,
  type PublisherOptionsValues,
  type PublisherStatus,
} from './forms';
export { canPlayMedia } from './playable';
export { useMediaRatio } from './useMediaRatio';
export {
  libraryRecords,
  searchLibrary,
  recordDetails,
  libraryNote,
  LIBRARY_LIMIT,
  LIBRARY_THINGS,
  type ContentRecord,
  type SourceKinds,
} from './library';
export { AnnotationViewer, type AnnotationViewerProps } from './viewers/AnnotationViewer';
export { HTMLAnnotationViewer, type HTMLAnnotationViewerProps } from './viewers/HTMLAnnotationViewer';
export { MediaViewer, fitVideo, type MediaViewerProps } from './viewers/MediaViewer';
export { YouTubeProxyEmbed, youTubeEmbedUrl } from './viewers/YouTubeProxyEmbed';
export { OverlayTextViewer, TEXT_BOX_CONTENT_CLASS } from './viewers/OverlayTextViewer';
export { CircleViewer, RectangleViewer, ImageViewer, PathViewer, type ViewerSize } from './viewers/ShapeViewers';
export { ScaleWithPageContainer, InteractionPreventer, type ScaleWithPageContainerProps } from './viewers/ScaleWithPageContainer';
export { DrawCanvas, CANVAS_RESIZE_DELAY_MS, type DrawCanvasProps } from './viewers/DrawCanvas';
export { drawPaths, traceSmoothedPath, type PathPoint, type StrokeStyle } from './viewers/drawPaths';
export {
  richNoteTheme,
  richNoteEditorTheme,
  storedTextClasses,
  tableViewClasses,
  RICH_NOTE_CONTENT_CLASS,
  TEXT_COLORS,
  CELL_COLORS,
  NOTE_FONT_SIZES,
  type NamedValue,
} from './rich-text/theme';
export { TableActionMenuPlugin } from './rich-text/table/TableActionMenu';
export { TableHoverActionsPlugin } from './rich-text/table/TableHoverActions';
export { TableCellResizerPlugin } from './rich-text/table/TableCellResizer';
export { AnnotationRNDComponent, FRAME_Z, FRAME_Z_BELOW, type AnnotationRNDComponentProps } from './AnnotationRNDComponent';
export { AnnotationStage, type AnnotationStageProps } from './AnnotationStage';
export { AnnotationsContext, useAnnotationsContext, type AnnotationsContextValue } from './AnnotationsContext';
export { parseStyle, formatStyle, filterStyle, mergeStyles, normaliseColor } from './inlineStyle';
export { ExtendedTextNode } from './rich-text/ExtendedTextNode';
export { $appendAsBlocks } from './rich-text/blocks';
export { nodes as richNoteNodes } from './rich-text/nodes';
export { loadHtmlIntoEditor, exportEditorHtml, $loadNoteHtml } from './rich-text/noteHtml';
export { parseCleanHtml, registerHtmlPaste } from './rich-text/pasteHtml';
export { ListTabPlugin } from './rich-text/plugins/ListTabPlugin';
export { RichTextAnnotationEditor, type RichTextAnnotationEditorProps } from './rich-text/RichTextAnnotationEditor';
export { HTMLAnnotationEditor, type HTMLAnnotationEditorProps } from './HTMLAnnotationEditor';
export { TextBoxEditor, type TextBoxEditorHandle, type TextBoxEditorProps } from './rich-text/TextBoxEditor';
export { AnnotationEditor, type AnnotationEditorProps } from './AnnotationEditor';
export { AutoSubmit } from './forms/AutoSubmit';
export { CommonFields } from './forms/CommonFields';
