// Test support for other packages' tests and test pages (`@quillmere/common/testing`): what runs
// in a browser. The stand-in for the analytics services is a server, `@quillmere/common/testing/loopback`.
import * as Sentry from '@sentry/react';
import posthog from 'posthog-js';

export { fakeJwt } from './fakeJwt';
/** Which of the two analytics services the page started. */
export { activeServices } from '../analytics/services';

/**
 * Whether the two services' clients exist in the page at all: without them nothing can be sent,
 * neither by a later flush nor when the page goes away.
 */
export function loadedClients(): { analytics: boolean; errorReporting: boolean } {
  return { analytics: posthog.__loaded, errorReporting: Sentry.getClient() !== undefined };
}
