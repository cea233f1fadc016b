import { afterAll, beforeAll } from 'vitest';
import type { BuildValues } from '../build-values/buildValueTypes';
import { startLoopbackCollector, type LoopbackCollector } from './loopbackCollector';
import { buildValues } from './testBuildValues';

export { buildValues };

/** A key of the analytics service's shape: a vendor prefix and 43 characters. */
export const TEST_ANALYTICS_KEY = 'phc_' + 'k'.repeat(43);

/**
 * Starts a loopback collector for the file's tests and points both services
 * at it; `switches` sets the off switches for the file.
 */
export function withLoopbackServices(
  switches: Partial<Pick<BuildValues, 'NO_ANALYTICS' | 'NO_ERROR_REPORTING'>>,
  flags: Record<string, boolean> = {},
): () => LoopbackCollector {
  let collector: LoopbackCollector | undefined;
  beforeAll(async () => {
    collector = await startLoopbackCollector(flags);
    Object.assign(buildValues, switches, {
      ANALYTICS_HOST: collector.origin,
      ERROR_REPORTING_DSN: `http://${'a'.repeat(32)}@${new URL(collector.origin).host}/42`,
    });
  });
  afterAll(() => collector?.close());
  return () => {
    if (!collector) throw new Error('The loopback collector has not started');
    return collector;
  };
}
