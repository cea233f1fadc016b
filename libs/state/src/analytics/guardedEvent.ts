import { recordError, trackEvent, type AnalyticsEventName } from '@quillmere/common';

/**
 * Sends an analytics event without ever disturbing the action that sends it:
 * the properties are built inside the guard, so a failure to compute them only
 * loses the event and is reported.
 */
export function sendGuardedEvent(name: AnalyticsEventName, properties: () => Record<string, unknown>): void {
  try {
    trackEvent(name, properties());
  } catch (error) {
    recordError(error);
  }
}
