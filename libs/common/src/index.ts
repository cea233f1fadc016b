export * from './build-values/buildValueTypes';
export { buildValues } from './build-values/buildValues';
export { clientVersions } from './build-values/clientVersions';
export * from './hosts';
export * from './logger/qmLogger';
export type { FeatureFlagKey } from './analytics/featureFlags';
export { ANALYTICS_EVENTS, type AnalyticsEventName } from './analytics/analyticsEvents';
export { Analytics, useAnalytics, type AnalyticsContextValue, type AnalyticsProps } from './analytics/Analytics';
export {
  trackEvent,
  recordError,
  tryCatchAndNotify,
  identifyAnalyticsPerson,
  resetAnalyticsIdentity,
  type AnalyticsPerson,
} from './analytics/services';
export { scrubUrl, scrubText, scrubDeep } from './analytics/scrubSecrets';
export * from './device/deviceUtils';
export { useHasWindowFocus } from './device/useHasWindowFocus';
export { useMediaQuery } from './device/useMediaQuery';
export { rewriteResourceURL } from './resources/rewriteResourceURL';
export {
  buildQmsResourceUrl,
  getLatestQmsResources,
  type QMSResource,
  type QMSResourceType,
  type QMSBookData,
  type LatestQmsResources,
} from './resources/qmsResources';
export { safeHref } from './resources/safeHref';
export { stringSimilarity, FuzzySearcher } from './text/stringSimilarity';
export { matchesAllTokens, TOKEN_SIMILARITY_THRESHOLD } from './text/matchesAllTokens';
export { uuidV4 } from './misc/uuidV4';
export { personName, type NamedPerson } from './misc/personName';
export { timeCall } from './misc/timeCall';
export { makeEventChangeCb, makeSecondArgChangeCb } from './misc/changeCallbacks';
export { isBrowser, isFunction } from './misc/environment';
export { getPixelRatio, getDpr } from './misc/pixelRatio';
export { cssPropertyKeys } from './misc/cssPropertyKeys';
export {
  makeFinalFormValidator,
  typeOnlySchema,
  type FormSchema,
  type TypeOnlySchema,
} from './forms/makeFinalFormValidator';
export { makeTypedFormHooksAndComponents } from './forms/makeTypedFormHooksAndComponents';
export type { Brand, BrandAssets, BrandCssVariable, BrandStyle, CloudNames } from './brand/brandTypes';
export {
  SUBDOMAINS,
  type Subdomain,
  domainsToClientId,
  domainsToLogo,
  domainsToStyle,
  domainsToCloudName,
  institutionsToSubdomain,
  DEFAULT_STYLE,
  DEFAULT_CLOUD_NAMES,
  PRODUCT_LOGO,
  getBrandFor,
} from './brand/brandTables';
export {
  getSubdomain,
  getSubdomainAssets,
  usesSchoolBranding,
  useBrandInstitution,
  brandAssetsFor,
  getBrandAssets,
  useBrandAssets,
  isTezraApp,
  isTezraBrand,
  brandName,
} from './brand/brandSelection';
export * from './auth';
export {
  isDesktopBrowser,
  offersDesktopApp,
  desktopAppLink,
  desktopAppName,
  readOpenInAppChoice,
  writeOpenInAppChoice,
  readOpenInAppDismissed,
  writeOpenInAppDismissed,
  type OpenInAppChoice,
} from './openInApp/openInApp';
export { OpenInAppPrompt } from './openInApp/OpenInAppPrompt';
