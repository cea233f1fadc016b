/** Feature flags the client asks the analytics service about. */
export type FeatureFlagKey = 'beta-feedback-button';
