import type { CaptureOptions, CaptureResult, Properties } from 'posthog-js';
import { buildValues } from '../build-values/buildValues';
import { areaLogger } from '../logger/qmLogger';
import type { AnalyticsEventName } from './analyticsEvents';
import { analyticsSwitches, type AnalyticsSwitches } from './analyticsSwitches';

const logger = areaLogger('Analytics');

type Clients = typeof import('./clients');

let active: AnalyticsSwitches = { analytics: false, errorReporting: false };
let started = false;
let clients: Clients | undefined;
// Work for the clients asked for before they have loaded, in order.
let waiting: ((clients: Clients) => void)[] = [];
// Feature-flag listeners with their subscription on the client, once it has loaded.
const flagListeners = new Map<() => void, (() => void) | undefined>();

/** The most reports and events kept while the clients load; a page that fails in a loop stays bounded. */
const MAX_WAITING = 200;

export function activeServices(): Readonly<AnalyticsSwitches> {
  return active;
}

/** Runs `work` on the clients now, or as soon as they have loaded. */
function withClients(work: (clients: Clients) => void): void {
  if (clients) {
    work(clients);
    return;
  }
  if (waiting.length < MAX_WAITING) waiting.push(work);
}

/** After the frame that shows the page: the clients' code never delays the first screen. */
function afterFirstPaint(work: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(work, 0));
  else setTimeout(work, 0);
}

function loadClients(apiKey: string | undefined): void {
  afterFirstPaint(() => {
    import('./clients')
      .then((loaded) => {
        loaded.startClients(active, apiKey);
        clients = loaded;
        for (const listener of flagListeners.keys()) flagListeners.set(listener, loaded.onFeatureFlags(listener));
        const work = waiting;
        waiting = [];
        for (const item of work) {
          try {
            item(loaded);
          } catch (error) {
            logger.warn('Failed to hand over to analytics:', error);
          }
        }
      })
      .catch((error: unknown) => {
        waiting = [];
        logger.error('Failed to start analytics:', error);
      });
  });
}

/**
 * Starts the error-reporting and analytics clients, once per page: a second call (a remount of
 * the provider) keeps the first start's settings. The switches hold at once; the clients load
 * after the page's first paint, and what is recorded meanwhile is handed to them then.
 */
export function startAnalyticsServices(apiKey: string | undefined): Readonly<AnalyticsSwitches> {
  if (started) return active;
  started = true;
  active = analyticsSwitches(buildValues, apiKey);
  if (active.analytics || active.errorReporting) loadClients(apiKey);
  return active;
}

function randomUuid(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/**
 * Records a user action. Every event carries the build's commit so that changes in behaviour
 * can be tied to a release. An event recorded while the client still loads keeps the id and
 * time answered here when it is sent.
 */
export function trackEvent(name: AnalyticsEventName, properties: Properties = {}): CaptureResult | undefined {
  if (!active.analytics) return undefined;
  try {
    const commitMillis = Date.parse(buildValues.COMMIT_DATE);
    const recorded = {
      ...properties,
      commitSHA: buildValues.COMMIT_SHA,
      commitDate: Number.isNaN(commitMillis) ? undefined : commitMillis,
    };
    if (clients) return clients.capture(name, recorded);
    const options: CaptureOptions = { uuid: randomUuid(), timestamp: new Date() };
    withClients((loaded) => void loaded.capture(name, recorded, options));
    return { uuid: options.uuid!, event: name, properties: recorded, timestamp: options.timestamp };
  } catch (error) {
    logger.warn('Failed to record an event:', error);
    return undefined;
  }
}

/** Sends an error to error reporting; dropped when the service is off. */
export function recordError(error: unknown): void {
  if (!active.errorReporting) return;
  try {
    withClients((loaded) => loaded.captureException(error));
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
  const properties = {
    email: person.email,
    name: `${person.firstName ?? ''} ${person.lastName ?? ''}`,
    role: person.role,
    institution: person.institution,
    scope: person.scope,
    clientId: person.clientId,
  };
  withClients((loaded) => {
    try {
      loaded.identify(person.sub, properties);
    } catch (error) {
      logger.warn('Failed to identify the user:', error);
    }
  });
}

/**
 * Forgets the identified person. School computers are shared, so without this
 * the next student to sign in would be counted as the previous one.
 */
export function resetAnalyticsIdentity(): void {
  if (!active.analytics) return;
  withClients((loaded) => {
    try {
      loaded.resetIdentity();
    } catch (error) {
      logger.warn('Failed to reset the analytics identity:', error);
    }
  });
}

/** Calls `listener` at every load of the feature flags, from the clients' start on; answers the unsubscribe. */
export function onFeatureFlags(listener: () => void): () => void {
  // Each subscription is its own entry, even for a listener given twice.
  const entry = () => listener();
  flagListeners.set(entry, clients?.onFeatureFlags(entry));
  return () => {
    flagListeners.get(entry)?.();
    flagListeners.delete(entry);
  };
}

/** Whether the analytics client has a flag on; every flag is off until the client has loaded. */
export function isFeatureEnabled(key: string): boolean {
  return clients ? clients.isFeatureEnabled(key) : false;
}
