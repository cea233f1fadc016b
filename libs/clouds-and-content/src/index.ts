// The home page: the clouds page model, launching, shelves and tiles.
export {
  CLOUDS_PAGE_REALM,
  CLOUDS_PAGE_LOAD_WAIT_MS,
  parseCloudsPage,
  applyCloudOrder,
  moveCloud,
  type CloudsPageState,
} from './model/layout';
export {
  groupFilterSortClouds,
  pageClouds,
  cloudBooksInOrder,
  type CloudOrderSettings,
  type SpecialCloudPosition,
} from './model/groupFilterSortClouds';
export {
  INTERACTIVE_LOGINS_CLOUD_ID,
  MY_CONTENT_CLOUD_ID,
  MY_PURCHASES_NAME,
  isInteractiveBook,
  makeInteractiveLoginsCloud,
  makeMyContentCloud,
  type CloudWithBooks,
} from './model/specialClouds';
export { getTileType, tileTypeDisplayMap, type TileType } from './model/tileType';
export { contentStatus, type ContentStatus } from './model/contentStatus';
export { tileTarget, launchInteractive, isbnRoute, readerPath, type TileTarget } from './model/launch';
export { getImage, contentUrlOf, isBookAvailable, tileTypeOf, tileLabel } from './model/tileModel';
export { canChangeBookOrder, mayAddContent, visibleBooks, cardCounts, cardSummary } from './model/cardModel';
export { CloudsPage, type CloudsPageProps, type TourOfferChoice } from './components/CloudsPage';
export { libraryTourPieces } from './tours/libraryTourPieces';
export { libraryTourHost, subscribeLibraryTourHost } from './tours/useLibraryTourHost';
export { BookList, type BookListProps } from './components/BookList';
export { CloudBookList } from './components/CloudBookList';
export { Tile } from './components/Tile';
export { ScrollShelf } from './components/ScrollShelf';
export { CoverImage } from './components/CoverImage';
export { ConfirmationPopoverButton } from './components/ConfirmationPopoverButton';
export { cloudDisplayName } from './components/cloudDisplayName';
export { useAuth, useState, useCloudsAndContentActions, type CloudsAndContentActions, type NotesToReview } from './components/contexts';
export { useCloudsPageLayout } from './hooks/useCloudsPageLayout';
export * from './assessments';
