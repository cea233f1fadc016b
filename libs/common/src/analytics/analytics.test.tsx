import { render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { buildValues as values, TEST_ANALYTICS_KEY, withLoopbackServices } from '../testing/loopbackServices';

vi.mock('../build-values/buildValues', () => import('../testing/testBuildValues'));

const { Analytics, useAnalytics } = await import('./Analytics');
const { recordError, trackEvent, tryCatchAndNotify } = await import('./services');
const { default: posthog } = await import('posthog-js');

const KEY = TEST_ANALYTICS_KEY;

function FlagProbe() {
  const { isFeatureEnabled } = useAnalytics();
  return <p data-testid="flag">{String(isFeatureEnabled('beta-feedback-button'))}</p>;
}

describe('analytics and error reporting with a key', () => {
  const collector = withLoopbackServices({}, { 'beta-feedback-button': true });

  const person = { sub: 'user-1', email: 'pupil@school.test', firstName: 'Ada', lastName: 'Byron', role: 'student', institution: 'i1' };

  it('sends events, identifies the user, loads flags and reports scrubbed errors', async () => {
    const view = render(
      <Analytics apiKey={KEY} user={person}>
        <FlagProbe />
      </Analytics>,
    );
    // The clients load after the first paint; what comes before is handed over with its id.
    const early = trackEvent('Webapp/CloudAddClick', { tile: 'before the clients' });
    expect(early?.uuid).toEqual(expect.any(String));
    recordError(new Error('before the clients'));
    await waitFor(() => expect(screen.getByTestId('flag').textContent).toBe('true'), { timeout: 10000 });

    const result = trackEvent('Webapp/TileClicked', { bookId: 'b1' });
    expect(result?.uuid).toEqual(expect.any(String));

    recordError(new Error('Load failed for https://api.test/cb?code=secret-code&x=1'));
    expect(tryCatchAndNotify(() => { throw new Error('second'); }, () => 'fallback')).toBe('fallback');

    await waitFor(
      async () => {
        const events = collector().events();
        const tile = events.find((e) => e.event === 'Webapp/TileClicked');
        expect(tile?.properties).toMatchObject({ bookId: 'b1', commitSHA: values.COMMIT_SHA, commitDate: Date.parse(values.COMMIT_DATE) });
        // The project key travels with each event; the scrubber must leave it for the service to accept the batch.
        expect(tile?.properties.token).toBe(KEY);
        expect(events.find((e) => (e as { uuid?: string }).uuid === early?.uuid)?.properties).toMatchObject({ tile: 'before the clients' });
        const identify = events.find((e) => e.event === '$identify');
        expect(identify?.properties.distinct_id).toBe(person.sub);
        expect(identify?.$set).toMatchObject({ email: person.email, name: 'Ada Byron', role: 'student' });
        expect(collector().errorReports()).toHaveLength(3);
      },
      { timeout: 10000, interval: 200 },
    );
    const wire = collector().requests.map((r) => r.body).join('\n');
    expect(wire).not.toContain('secret-code');
    expect(wire).toContain('code=[Filtered]');

    // A second pupil on the same computer is a new person, and signing out forgets whoever was last.
    expect(posthog.get_distinct_id()).toBe(person.sub);
    view.rerender(
      <Analytics apiKey={KEY} user={{ sub: 'user-2', firstName: 'Grace' }}>
        <FlagProbe />
      </Analytics>,
    );
    await waitFor(() => expect(posthog.get_distinct_id()).toBe('user-2'));
    await waitFor(
      () => {
        const second = collector().events().find((e) => e.event === '$identify' && e.properties.distinct_id === 'user-2');
        expect(second).toBeDefined();
        expect(second?.properties.$anon_distinct_id).not.toBe(person.sub);
      },
      { timeout: 10000, interval: 200 },
    );
    view.rerender(
      <Analytics apiKey={KEY} user={null}>
        <FlagProbe />
      </Analytics>,
    );
    await waitFor(() => expect(posthog.get_distinct_id()).not.toBe('user-2'));
    expect(posthog.get_distinct_id()).not.toBe(person.sub);
  });
});
