import { render, screen } from '@testing-library/react';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { startLoopbackCollector, type LoopbackCollector } from '../testing/loopbackCollector';

// The key and both service addresses are configured: only the off switch keeps them silent.
const values = vi.hoisted(() => ({
  NO_ANALYTICS: true,
  NO_ERROR_REPORTING: false,
  ANALYTICS_HOST: '',
  ERROR_REPORTING_DSN: '',
  ERROR_REPORTING_ORG: 'quillmere',
  COMMIT_SHA: 'abc1234',
  COMMIT_DATE: '',
  APP_ENV: 'test',
}));
vi.mock('../build-values/buildValues', () => ({ buildValues: values }));

const { Analytics, useAnalytics } = await import('./Analytics');
const { recordError, trackEvent } = await import('./services');

let collector: LoopbackCollector;
beforeAll(async () => {
  collector = await startLoopbackCollector({ 'beta-feedback-button': true });
  values.ANALYTICS_HOST = collector.origin;
  values.ERROR_REPORTING_DSN = `http://${'a'.repeat(32)}@${collector.origin.slice('http://'.length)}/42`;
});
afterAll(() => collector.close());

function FlagProbe() {
  const { isFeatureEnabled } = useAnalytics();
  return <p data-testid="flag">{String(isFeatureEnabled('beta-feedback-button'))}</p>;
}

it('sends nothing, identifies no one and keeps every flag off when analytics is switched off', async () => {
  render(
    <Analytics apiKey={'phc_' + 'k'.repeat(43)} user={{ sub: 'user-1', email: 'a@b.test' }}>
      <FlagProbe />
    </Analytics>,
  );
  expect(trackEvent('Webapp/TileClicked', {})).toBeUndefined();
  recordError(new Error('boom'));
  await new Promise((resolve) => setTimeout(resolve, 1500));
  expect(screen.getByTestId('flag').textContent).toBe('false');
  expect(collector.requests).toEqual([]);
});

it('useAnalytics outside the provider names the missing provider', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => render(<FlagProbe />)).toThrow('useAnalytics must be used within AnalyticsProvider');
});
