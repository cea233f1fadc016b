import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutosaveScheduler } from './autosaveScheduler';

/** A save that records the values it read when it started and ends when the test says so. */
function harness({ ready = true } = {}) {
  const form = { text: '' };
  const started: string[] = [];
  const pending: Array<{ resolve: () => void; reject: (error: Error) => void }> = [];
  let canSave = ready;
  const errors: unknown[] = [];
  const scheduler = createAutosaveScheduler({
    canSave: () => canSave,
    onError: (error) => errors.push(error),
    save: () =>
      new Promise<void>((resolve, reject) => {
        started.push(form.text);
        pending.push({ resolve, reject });
      }),
  });
  const finish = async (outcome: 'ok' | 'fail' = 'ok') => {
    const save = pending.shift()!;
    if (outcome === 'ok') save.resolve();
    else save.reject(new Error('Save failed'));
    await vi.advanceTimersByTimeAsync(0);
  };
  const type = (text: string) => {
    form.text = text;
    scheduler.request();
  };
  return { scheduler, form, started, pending, errors, finish, type, allow: (value: boolean) => (canSave = value) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the autosave scheduler', () => {
  it('saves a burst of changes once, 1000 ms after the last, with the last values', async () => {
    const h = harness();
    h.type('a');
    await vi.advanceTimersByTimeAsync(600);
    h.type('ab');
    await vi.advanceTimersByTimeAsync(600);
    h.type('abc');
    await vi.advanceTimersByTimeAsync(999);
    expect(h.started).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.started).toEqual(['abc']);
    await h.finish();
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.started).toEqual(['abc']);
  });

  it('runs exactly one follow-up for changes during a save, reading the values when it starts', async () => {
    const h = harness();
    h.type('one');
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.started).toEqual(['one']);
    // Three bursts while the first save is still out: each asks for a save after its pause.
    for (const text of ['two', 'three', 'four']) {
      h.type(text);
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(h.pending).toHaveLength(1);
    h.form.text = 'five';
    await h.finish();
    expect(h.started).toEqual(['one', 'five']);
    await h.finish();
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.started).toEqual(['one', 'five']);
  });

  it('does not retry a failed save by itself; the next change or a retry saves again', async () => {
    const h = harness();
    h.type('x');
    await vi.advanceTimersByTimeAsync(1000);
    await h.finish('fail');
    expect(h.errors).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(h.started).toEqual(['x']);

    void h.scheduler.saveNow();
    expect(h.started).toEqual(['x', 'x']);
    await h.finish();
    h.type('y');
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.started).toEqual(['x', 'x', 'y']);
  });

  it('drops changes made before saving is allowed', async () => {
    const h = harness({ ready: false });
    h.type('too early');
    await vi.advanceTimersByTimeAsync(2000);
    void h.scheduler.saveNow();
    expect(h.started).toEqual([]);
    h.allow(true);
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.started).toEqual([]);
  });

  it('lets a hand-in cancel the pending save and the follow-up, wait for the running save, and write last', async () => {
    const h = harness();
    h.type('saved');
    await vi.advanceTimersByTimeAsync(1000);
    h.type('follow-up');
    await vi.advanceTimersByTimeAsync(1000);
    h.type('debounced');
    expect(h.scheduler.hasPending()).toBe(true);

    let submitReady = false;
    const submitting = h.scheduler.beginSubmit().then(() => (submitReady = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(submitReady).toBe(false);
    await h.finish();
    await submitting;
    expect(submitReady).toBe(true);
    // Neither the follow-up nor the debounced save ran, and a change during the hand-in waits.
    h.type('during hand-in');
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.started).toEqual(['saved']);

    h.scheduler.close();
    h.type('after');
    await h.scheduler.saveNow();
    await vi.advanceTimersByTimeAsync(5000);
    expect(h.started).toEqual(['saved']);
  });

  it('saves again after a failed hand-in', async () => {
    const h = harness();
    await h.scheduler.beginSubmit();
    h.scheduler.endSubmit();
    h.type('again');
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.started).toEqual(['again']);
  });

  it('runs a pending change at once on flush, and nothing when none waits', async () => {
    const h = harness();
    void h.scheduler.flush();
    expect(h.started).toEqual([]);
    h.type('leaving');
    void h.scheduler.flush();
    expect(h.started).toEqual(['leaving']);
    await h.finish();
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.started).toEqual(['leaving']);
  });
});
