export * from './build-values/buildValueTypes';
export { buildValues } from './build-values/buildValues';
export * from './hosts';
export * from './logger/qmLogger';
export type { FeatureFlagKey } from './analytics/featureFlags';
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
