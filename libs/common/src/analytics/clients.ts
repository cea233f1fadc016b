// The analytics and error-reporting clients themselves. They are large, so the page loads this
// module only after its first paint (see services.ts, which every other module uses).
import * as Sentry from '@sentry/react';
import posthog, { type CaptureOptions, type CaptureResult, type Properties } from 'posthog-js';
import { buildValues } from '../build-values/buildValues';
import type { AnalyticsSwitches } from './analyticsSwitches';
import { projectNumberOfDsn } from './analyticsSwitches';
import { scrubDeep, SECRET_URL_PARAMS } from './scrubSecrets';
import { TRACE_PROPAGATION_TARGETS } from './tracePropagationTargets';

/** Where the analytics client keeps a person's first page address and referrer. */
const STORED_FIRST_ADDRESS_KEYS = ['$initial_person_info', '$initial_referrer_info', '$initial_campaign_params'] as const;

/** Starts the clients that the switches turn on. Throws what the clients throw. */
export function startClients(switches: AnalyticsSwitches, apiKey: string | undefined): void {
  if (switches.errorReporting) {
    Sentry.init({
      dsn: buildValues.ERROR_REPORTING_DSN,
      release: buildValues.COMMIT_SHA || undefined,
      environment: buildValues.APP_ENV,
      integrations: [
        posthog.sentryIntegration({
          organization: buildValues.ERROR_REPORTING_ORG,
          projectId: projectNumberOfDsn(buildValues.ERROR_REPORTING_DSN),
          // Exceptions stay with the error-reporting service; analytics only gets the link.
          sendExceptionsToPostHog: false,
        }),
        Sentry.browserTracingIntegration(),
      ],
      tracePropagationTargets: TRACE_PROPAGATION_TARGETS,
      tracesSampleRate: 1.0,
      // Reports, breadcrumbs and traces may carry callback URLs with codes, or request headers
      // with tokens. Traces are streamed span by span (the page load's `url.full` among them),
      // so spans are scrubbed one by one; transactions too, should they be sent whole.
      beforeSend: (event) => scrubDeep(event),
      beforeSendTransaction: (event) => scrubDeep(event),
      beforeSendSpan: (span) => scrubDeep(span),
      beforeBreadcrumb: (breadcrumb) => scrubDeep(breadcrumb),
    });
  }
  if (switches.analytics && apiKey) {
    posthog.init(apiKey, {
      api_host: buildValues.ANALYTICS_HOST,
      persistence: 'localStorage+cookie',
      // The client runs no code fetched from the analytics service's asset host.
      disable_external_dependency_loading: true,
      disable_session_recording: true,
      // Page addresses right after sign-in carry the authorisation code.
      before_send: (event) => (event ? scrubDeep(event) : event),
      // The feature-flag request does not pass through before_send, yet it carries the
      // person's first page address and referrer. The program runs from its own scheme, so
      // campaign parameters and referrers say nothing, while that first address may be the
      // sign-in callback: neither is kept. Every address the client still records has its
      // secret parameters masked and no fragment, where implicit sign-in answers arrive
      // (routes are paths, so the fragment carries no page).
      save_referrer: false,
      save_campaign_params: false,
      mask_personal_data_properties: true,
      custom_personal_data_properties: [...SECRET_URL_PARAMS],
      disable_capture_url_hashes: true,
      // A first address kept by an earlier run would still go out with every flag request.
      loaded: () => posthog.persistence?.unregister([...STORED_FIRST_ADDRESS_KEYS]),
    });
  }
}

export function capture(name: string, properties: Properties, options?: CaptureOptions): CaptureResult | undefined {
  return posthog.capture(name, properties, options);
}

export function captureException(error: unknown): void {
  Sentry.captureException(error);
}

export function identify(sub: string, properties: Properties): void {
  posthog.identify(sub, properties);
}

export function resetIdentity(): void {
  posthog.reset();
}

/** Calls `listener` at every load of the feature flags; answers the unsubscribe. */
export function onFeatureFlags(listener: () => void): () => void {
  return posthog.onFeatureFlags(listener);
}

export function isFeatureEnabled(key: string): boolean {
  return Boolean(posthog.isFeatureEnabled(key));
}
