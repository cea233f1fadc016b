import { render, waitFor } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { TEST_ANALYTICS_KEY, withLoopbackServices } from '../testing/loopbackServices';

vi.mock('../build-values/buildValues', () => import('../testing/testBuildValues'));

const { Analytics } = await import('./Analytics');
const { recordError, trackEvent } = await import('./services');

const collector = withLoopbackServices({ NO_ERROR_REPORTING: true });

it('records events but reports no errors when only error reporting is switched off', async () => {
  render(<Analytics apiKey={TEST_ANALYTICS_KEY} />);
  await waitFor(() => expect(trackEvent('Webapp/CloudAddClick', {})).toBeDefined());
  recordError(new Error('boom'));
  await waitFor(() => expect(collector().events().map((e) => e.event)).toContain('Webapp/CloudAddClick'), {
    timeout: 10000,
    interval: 200,
  });
  expect(collector().requests.filter((r) => r.path.includes('/envelope'))).toEqual([]);
});
