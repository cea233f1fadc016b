import { render, waitFor } from '@testing-library/react';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { startLoopbackCollector, type LoopbackCollector } from '../testing/loopbackCollector';

const values = vi.hoisted(() => ({
  NO_ANALYTICS: false,
  NO_ERROR_REPORTING: true,
  ANALYTICS_HOST: '',
  ERROR_REPORTING_DSN: '',
  ERROR_REPORTING_ORG: 'quillmere',
  COMMIT_SHA: 'abc1234',
  COMMIT_DATE: '',
  APP_ENV: 'test',
}));
vi.mock('../build-values/buildValues', () => ({ buildValues: values }));

const { Analytics } = await import('./Analytics');
const { recordError, trackEvent } = await import('./services');

let collector: LoopbackCollector;
beforeAll(async () => {
  collector = await startLoopbackCollector();
  values.ANALYTICS_HOST = collector.origin;
  values.ERROR_REPORTING_DSN = `http://${'a'.repeat(32)}@${collector.origin.slice('http://'.length)}/42`;
});
afterAll(() => collector.close());

it('records events but reports no errors when only error reporting is switched off', async () => {
  render(<Analytics apiKey={'phc_' + 'k'.repeat(43)} />);
  await waitFor(() => expect(trackEvent('Webapp/CloudAddClick', {})).toBeDefined());
  recordError(new Error('boom'));
  await waitFor(() => expect(collector.events().map((e) => e.event)).toContain('Webapp/CloudAddClick'), {
    timeout: 10000,
    interval: 200,
  });
  expect(collector.requests.filter((r) => r.path.includes('/envelope'))).toEqual([]);
});
