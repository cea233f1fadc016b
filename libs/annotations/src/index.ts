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
export { richNoteTheme, RICH_NOTE_CONTENT_CLASS } from './rich-text/theme';
export { AnnotationRNDComponent, FRAME_Z, FRAME_Z_BELOW, type AnnotationRNDComponentProps } from './AnnotationRNDComponent';
export { AnnotationStage, type AnnotationStageProps } from './AnnotationStage';
export { AnnotationsContext, useAnnotationsContext, type AnnotationsContextValue } from './AnnotationsContext';
