import * as Sentry from '@sentry/react';
import posthog, { type CaptureResult, type Properties } from 'posthog-js';
import { buildValues } from '../build-values/buildValues';
import { areaLogger } from '../logger/qmLogger';
import type { AnalyticsEventName } from './analyticsEvents';
import { analyticsSwitches, projectNumberOfDsn, type AnalyticsSwitches } from './analyticsSwitches';
import { scrubDeep, SECRET_URL_PARAMS } from './scrubSecrets';
import { TRACE_PROPAGATION_TARGETS } from './tracePropagationTargets';

const logger = areaLogger('Analytics');

/** Where the analytics client keeps a person's first page address and referrer. */
const STORED_FIRST_ADDRESS_KEYS = ['$initial_person_info', '$initial_referrer_info', '$initial_campaign_params'] as const;

let active: AnalyticsSwitches = { analytics: false, errorReporting: false };
let started = false;

/** The analytics client, for the provider's feature flags. */
export const analyticsClient = posthog;

export function activeServices(): Readonly<AnalyticsSwitches> {
  return active;
}

/**
 * Starts the error-reporting and analytics clients, once per page: a second
 * call (a remount of the provider) keeps the first start's settings.
 */
export function startAnalyticsServices(apiKey: string | undefined): Readonly<AnalyticsSwitches> {
  if (started) return active;
  started = true;
  const switches = analyticsSwitches(buildValues, apiKey);
  try {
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
    active = switches;
  } catch (error) {
    logger.error('Failed to start analytics:', error);
  }
  return active;
}

/**
 * Records a user action. Every event carries the build's commit so that
 * changes in behaviour can be tied to a release.
 */
export function trackEvent(name: AnalyticsEventName, properties: Properties = {}): CaptureResult | undefined {
  if (!active.analytics) return undefined;
  try {
    const commitMillis = Date.parse(buildValues.COMMIT_DATE);
    return posthog.capture(name, {
      ...properties,
      commitSHA: buildValues.COMMIT_SHA,
      commitDate: Number.isNaN(commitMillis) ? undefined : commitMillis,
    });
  } catch (error) {
    logger.warn('Failed to record an event:', error);
    return undefined;
  }
}

/** Sends an error to error reporting; dropped when the service is off. */
export function recordError(error: unknown): void {
  if (!active.errorReporting) return;
  try {
    Sentry.captureException(error);
  } catch (failure) {
    logger.warn('Failed to report an error:', failure);
  }
}

/** Runs `tryer`; an exception is reported and answered by `catcher` (or nothing). */
export function tryCatchAndNotify<T, C = undefined>(tryer: () => T, catcher?: (error: unknown) => C): T | C | undefined {
  try {
    return tryer();
  } catch (error) {
    recordError(error);
    return catcher ? catcher(error) : undefined;
  }
}

/** The signed-in person as the analytics service knows them. */
export interface AnalyticsPerson {
  sub: string;
  email?: string;
  firstName?: string;
  lastName?: string;
  role?: string;
  institution?: string;
  scope?: string | string[];
  clientId?: string;
}

export function identifyAnalyticsPerson(person: AnalyticsPerson): void {
  if (!active.analytics) return;
  try {
    posthog.identify(person.sub, {
      email: person.email,
      name: `${person.firstName ?? ''} ${person.lastName ?? ''}`,
      role: person.role,
      institution: person.institution,
      scope: person.scope,
      clientId: person.clientId,
    });
  } catch (error) {
    logger.warn('Failed to identify the user:', error);
  }
}

/**
 * Forgets the identified person. School computers are shared, so without this
 * the next student to sign in would be counted as the previous one.
 */
export function resetAnalyticsIdentity(): void {
  if (!active.analytics) return;
  try {
    posthog.reset();
  } catch (error) {
    logger.warn('Failed to reset the analytics identity:', error);
  }
}
