import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { runFirstLoad } from './firstLoad';

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** Runs a first load whose tries answer `outcomes` in turn (true: a load failed) and records when each try started. */
function start(outcomes: boolean[], isCurrent: () => boolean = () => true) {
  const tries: { at: number; withProgress: boolean }[] = [];
  const t0 = Date.now();
  const done = runFirstLoad({
    load: async (withProgress) => {
      tries.push({ at: Date.now() - t0, withProgress });
      return outcomes[tries.length - 1] ?? false;
    },
    isCurrent,
    sleep,
  });
  return { tries, done };
}

describe('the first load of a sign-in', () => {
  it.each([
    ['succeeds at once', [false], [0]],
    ['fails once, then succeeds', [true, false], [0, 2_000]],
    ['fails twice, then succeeds', [true, true, false], [0, 2_000, 6_000]],
    ['fails every time', [true, true, true, true], [0, 2_000, 6_000]],
  ])('%s: tries at %j', async (_, outcomes, expectedTimes) => {
    const { tries, done } = start(outcomes);
    await vi.advanceTimersByTimeAsync(60_000);
    await done;
    expect(tries.map((t) => t.at)).toEqual(expectedTimes);
  });

  it('shows progress only on the first try', async () => {
    const { tries, done } = start([true, true, true]);
    await vi.runAllTimersAsync();
    await done;
    expect(tries.map((t) => t.withProgress)).toEqual([true, false, false]);
  });

  it('makes no further try once the session has ended during the wait', async () => {
    let current = true;
    const { tries, done } = start([true, true, true], () => current);
    await vi.advanceTimersByTimeAsync(1_000);
    current = false;
    await vi.advanceTimersByTimeAsync(60_000);
    await done;
    expect(tries).toHaveLength(1);
  });

  it('does not wait at all when the session ended while the try ran', async () => {
    let current = true;
    const tries: number[] = [];
    const done = runFirstLoad({
      load: async () => {
        tries.push(Date.now());
        current = false;
        return true;
      },
      isCurrent: () => current,
      sleep: vi.fn(sleep),
    });
    await vi.runAllTimersAsync();
    await done;
    expect(tries).toHaveLength(1);
    expect(vi.getTimerCount()).toBe(0);
  });
});
