/**
 * Every event the client records. User actions begin with "Webapp/"; a typed
 * list keeps a misspelt name from silently starting a new series in the
 * analytics service.
 */
export const ANALYTICS_EVENTS = [
  'AuthenticationError',
  'Webapp/AnnotationCreated',
  'Webapp/AnnotationUpdated',
  'Webapp/AnnotationDeleted',
  'Webapp/AnnotationPreferencesUpdated',
  'Webapp/BookmarkCreated',
  'Webapp/CommentCreated',
  'Webapp/CommentUpdated',
  'Webapp/CommentDeleted',
  'Webapp/PageRead',
  'Webapp/NavigatedUsingTOC',
  'Webapp/BottomToolbarNextPageClicked',
  'Webapp/BottomToolbarPreviousPageClicked',
  'Webapp/BottomToolbarPageSeeked',
  'Webapp/BottomToolbarSettingsClicked',
  'Webapp/BottomToolbarZoomInClicked',
  'Webapp/BottomToolbarZoomOutClicked',
  'Webapp/BottomToolbarZoomSelected',
  'Webapp/TopToolbarSearchClicked',
  'Webapp/TopToolbarReaderViewClicked',
  'Webapp/TopToolbarEnhancedAnnotationsClicked',
  'Webapp/CopiedReaderLink',
  'Webapp/CopyBookTextClicked',
  'Webapp/DictionaryUsed',
  'Webapp/DictionaryResultShown',
  'Webapp/TextToSpeachUsed',
  'Webapp/PrintedBook',
  'Webapp/TileClicked',
  'Webapp/CloudAddClick',
  'Webapp/CloudEditClick',
  'Webapp/TourStarted',
  'Webapp/TourStepShown',
  'Webapp/TourDismissed',
  'Webapp/TourFinished',
  'Webapp/FeedbackSent',
] as const;

export type AnalyticsEventName = (typeof ANALYTICS_EVENTS)[number];
