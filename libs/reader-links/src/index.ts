export {
  readerLink,
  readerLinkBase,
  READER_LINK_HOSTS,
  PRODUCT_API_HOST,
  type ReaderLinkParts,
  type ReaderLinkBaseOptions,
} from './readerLink';
export { navigateFromDeepLink, readerRouteOf, PLACE_PARAMETERS } from './navigateFromDeepLink';
export { createDeepLinkNavigator, type DeepLinkNavigator, type DeepLinkNavigatorDeps } from './deepLinkNavigator';
export { consoleLogger, type DeepLinkLogger } from './logger';
