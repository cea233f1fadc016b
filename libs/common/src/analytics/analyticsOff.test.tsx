import { render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { TEST_ANALYTICS_KEY, withLoopbackServices } from '../testing/loopbackServices';

// The key and both service addresses are configured: only the off switch keeps them silent.
vi.mock('../build-values/buildValues', () => import('../testing/testBuildValues'));

const { Analytics, useAnalytics } = await import('./Analytics');
const { recordError, trackEvent } = await import('./services');

const collector = withLoopbackServices({ NO_ANALYTICS: true }, { 'beta-feedback-button': true });

function FlagProbe() {
  const { isFeatureEnabled } = useAnalytics();
  return <p data-testid="flag">{String(isFeatureEnabled('beta-feedback-button'))}</p>;
}

it('sends nothing, identifies no one and keeps every flag off when analytics is switched off', async () => {
  render(
    <Analytics apiKey={TEST_ANALYTICS_KEY} user={{ sub: 'user-1', email: 'a@b.test' }}>
      <FlagProbe />
    </Analytics>,
  );
  expect(trackEvent('Webapp/TileClicked', {})).toBeUndefined();
  recordError(new Error('boom'));
  await new Promise((resolve) => setTimeout(resolve, 1500));
  expect(screen.getByTestId('flag').textContent).toBe('false');
  expect(collector().requests).toEqual([]);
});

it('useAnalytics outside the provider names the missing provider', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => render(<FlagProbe />)).toThrow('useAnalytics must be used within AnalyticsProvider');
});
