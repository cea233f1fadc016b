import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AnnotationSaveQueue, flushWhenLeaving } from './saveQueue';

interface Item {
  id: string;
  v: number;
}

type Answer = 'ok' | 'fail' | 'refuse' | 'conflict';

interface Call {
  kind: 'create' | 'update' | 'remove';
  id: string;
  /** How many requests were made before this one. */
  n: number;
}

const ERRORS: Record<Exclude<Answer, 'ok'>, { status: number }> = {
  fail: { status: 503 },
  refuse: { status: 403 },
  conflict: { status: 409 },
};

/** A queue over a fake server that logs "time kind id[:value]" and answers after `latency` ms. */
function harness(answer: (call: Call) => Answer = () => 'ok', latency = 0) {
  const log: string[] = [];
  const events: string[] = [];
  const inFlight = new Map<string, number>();
  let mostInFlight = 0;
  let made = 0;
  let ids = 0;
  const counts = { pending: 0, failed: 0 };
  const call = (kind: Call['kind'], id: string, v?: number) => {
    log.push(`${Date.now()} ${kind} ${id}${v === undefined ? '' : `:${v}`}`);
    inFlight.set(id, (inFlight.get(id) ?? 0) + 1);
    mostInFlight = Math.max(mostInFlight, inFlight.get(id) ?? 0);
    const outcome = answer({ kind, id, n: made++ });
    const settle = () => {
      inFlight.set(id, (inFlight.get(id) ?? 1) - 1);
      return outcome === 'ok' ? Promise.resolve() : Promise.reject(ERRORS[outcome]);
    };
    return latency ? new Promise((resolve) => setTimeout(resolve, latency)).then(settle) : Promise.resolve().then(settle);
  };
  const queue = new AnnotationSaveQueue<Item>({
    api: {
      create: (item) => call('create', item.id, item.v),
      update: (item) => call('update', item.id, item.v),
      remove: (id) => call('remove', id),
    },
    withId: (item, id) => ({ ...item, id }),
    newId: () => `new${++ids}`,
    isRefusal: (error) => {
      const status = (error as { status: number }).status;
      return status >= 400 && status < 500 && status !== 408 && status !== 429;
    },
    isConflict: (error) => (error as { status: number }).status === 409,
    onRekey: (from, to) => events.push(`rekey ${from}>${to}`),
    onError: (id) => events.push(`error ${id}`),
    onPendingChange: (count) => (counts.pending = count),
    onFailedChange: (count) => (counts.failed = count),
  });
  return { queue, log, events, counts, mostInFlight: () => mostInFlight };
}

type Harness = ReturnType<typeof harness>;
const item = (id: string, v: number): Item => ({ id, v });
const wait = (ms: number) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
});
afterEach(() => vi.useRealTimers());

interface Script {
  name: string;
  answer?: (call: Call) => Answer;
  latency?: number;
  run(h: Harness): Promise<void>;
  log: string[];
  events?: string[];
  after?: { pending: number; failed: number };
}

const scripts: Script[] = [
  {
    name: 'changes within the quiet time are one create of the last value',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(600);
      queue.set('a', item('a', 2));
      await wait(5000);
    },
    log: ['1600 create a:2'],
  },
  {
    name: 'a change made while the create is in flight is one update sent when it returns',
    latency: 200,
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(1050);
      queue.set('a', item('a', 2));
      await wait(50);
      queue.set('a', item('a', 3));
      await wait(5000);
    },
    log: ['1000 create a:1', '1200 update a:3'],
  },
  {
    name: 'undo before the create went out sends nothing',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(300);
      queue.set('a', null);
      await wait(5000);
    },
    log: [],
  },
  {
    name: 'undo after the create sends a delete',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(1500);
      queue.set('a', null);
      await wait(5000);
    },
    log: ['1000 create a:1', '2500 remove a'],
  },
  {
    name: 'redo after the delete creates under a new id, which a later undo deletes',
    async run({ queue }) {
      const stroke = item('a', 1);
      queue.set('a', stroke);
      await wait(1500);
      queue.set('a', null);
      await wait(1500);
      queue.set('a', stroke);
      await wait(1500);
      queue.set('new1', null);
      await wait(1500);
    },
    log: ['1000 create a:1', '2500 remove a', '4000 create new1:1', '5500 remove new1'],
    events: ['rekey a>new1'],
  },
  {
    name: 'a caller still using the old id after the move reaches the new one, never the old',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(1500);
      queue.set('a', null);
      await wait(1500);
      queue.set('a', item('a', 2));
      await wait(1500);
      queue.set('a', item('a', 3));
      await wait(1500);
    },
    log: ['1000 create a:1', '2500 remove a', '4000 create new1:2', '5500 update new1:3'],
    events: ['rekey a>new1'],
  },
  {
    name: 'an item the server has is updated, and putting its saved value back sends nothing',
    async run({ queue }) {
      const saved = item('a', 1);
      queue.track('a', saved);
      queue.set('a', item('a', 2));
      await wait(1500);
      queue.track('a', item('a', 9));
      queue.set('a', item('a', 3));
      await wait(500);
      queue.set('a', item('a', 4));
      await wait(200);
      queue.set('b', item('b', 1));
      queue.track('b', item('b', 0));
      await wait(2000);
    },
    log: ['1000 update a:2', '3000 update a:4', '3200 create b:1'],
  },
  {
    name: 'identity, not equality: an equal copy of the saved value is still sent',
    async run({ queue }) {
      const saved = item('a', 1);
      queue.track('a', saved);
      queue.set('a', { ...saved });
      await wait(1500);
    },
    log: ['1000 update a:1'],
  },
  {
    name: 'a failing save is retried after 2, 5, 15, 30, 60 and 60 s, then waits; one error for the run',
    answer: () => 'fail',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(10 * 60_000);
    },
    log: ['1000 create a:1', '3000 create a:1', '8000 create a:1', '23000 create a:1', '53000 create a:1', '113000 create a:1', '173000 create a:1'],
    events: ['error a'],
    after: { pending: 1, failed: 1 },
  },
  {
    name: 'a parked save goes at once on a flush, and again after a change',
    answer: ({ n }) => (n < 7 ? 'fail' : 'ok'),
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(5 * 60_000);
      void queue.flush();
      await wait(10);
      queue.set('a', item('a', 2));
      await wait(1500);
    },
    log: [
      '1000 create a:1',
      '3000 create a:1',
      '8000 create a:1',
      '23000 create a:1',
      '53000 create a:1',
      '113000 create a:1',
      '173000 create a:1',
      '300000 create a:1',
      '301010 update a:2',
    ],
    events: ['error a'],
    after: { pending: 0, failed: 0 },
  },
  {
    name: 'a change to a failed save cancels its retry and is sent after the quiet time',
    answer: ({ n }) => (n === 0 ? 'fail' : 'ok'),
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(1500);
      queue.set('a', item('a', 2));
      await wait(10_000);
    },
    log: ['1000 create a:1', '2500 create a:2'],
    events: ['error a'],
    after: { pending: 0, failed: 0 },
  },
  {
    name: 'a refusal is sent once and not retried',
    answer: () => 'refuse',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(10 * 60_000);
    },
    log: ['1000 create a:1'],
    events: ['error a'],
    after: { pending: 1, failed: 1 },
  },
  {
    name: 'a create answered 409 (an earlier try got through) becomes an update',
    answer: ({ n }) => (n === 0 ? 'conflict' : 'ok'),
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(5000);
    },
    log: ['1000 create a:1', '1000 update a:1'],
    events: [],
    after: { pending: 0, failed: 0 },
  },
  {
    name: 'an undo back to what the server has ends a failed state without a request',
    answer: () => 'fail',
    async run({ queue }) {
      const saved = item('a', 1);
      queue.track('a', saved);
      queue.set('a', item('a', 2));
      await wait(1500);
      queue.set('a', saved);
      await wait(10 * 60_000);
    },
    log: ['1000 update a:2'],
    events: ['error a'],
    after: { pending: 0, failed: 0 },
  },
  {
    name: 'a delete of a create that failed and never reached the server needs no request',
    answer: () => 'fail',
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(1500);
      queue.set('a', null);
      await wait(10 * 60_000);
    },
    log: ['1000 create a:1'],
    after: { pending: 0, failed: 0 },
  },
  {
    name: 'ids are saved independently of one another',
    latency: 500,
    async run({ queue }) {
      queue.set('a', item('a', 1));
      await wait(200);
      queue.set('b', item('b', 1));
      await wait(5000);
    },
    log: ['1000 create a:1', '1200 create b:1'],
  },
];

describe('AnnotationSaveQueue', () => {
  it.each(scripts)('$name', async (script) => {
    const h = harness(script.answer, script.latency);
    await script.run(h);
    expect(h.log).toEqual(script.log);
    if (script.events) expect(h.events).toEqual(script.events);
    expect(h.counts).toEqual(script.after ?? { pending: 0, failed: 0 });
    expect(h.mostInFlight()).toBeLessThanOrEqual(1);
  });

  it('never has two requests in flight for one id, however fast the changes come', async () => {
    const h = harness(() => 'ok', 1500);
    for (let v = 1; v <= 20; v += 1) {
      h.queue.set('a', item('a', v));
      await wait(1100);
    }
    await wait(10_000);
    expect(h.mostInFlight()).toBe(1);
    expect(h.log.filter((line) => line.includes('create'))).toEqual(['1000 create a:1']);
    expect(h.log.at(-1)).toMatch(/ update a:20$/);
    expect(h.counts.pending).toBe(0);
  });

  it('flush sends what waits at once and resolves when no request is in flight, ignoring retry timers', async () => {
    const h = harness(({ id }) => (id === 'b' ? 'fail' : 'ok'), 100);
    h.queue.set('a', item('a', 1));
    h.queue.set('b', item('b', 1));
    let flushed = false;
    void h.queue.flush().then(() => (flushed = true));
    expect(h.log).toEqual(['0 create a:1', '0 create b:1']);
    await wait(99);
    expect(flushed).toBe(false);
    await wait(1);
    expect(flushed).toBe(true);
    expect(h.queue.unsavedIds()).toEqual(['b']);
    expect(h.counts).toEqual({ pending: 1, failed: 1 });
  });

  it('whenIdle waits for the quiet time and the request, not for a failed save’s retry', async () => {
    const h = harness(() => 'fail');
    let idle = false;
    h.queue.set('a', item('a', 1));
    void h.queue.whenIdle().then(() => (idle = true));
    await wait(999);
    expect(idle).toBe(false);
    await wait(1);
    expect(idle).toBe(true);
  });

  it('counts a change as pending from the moment it is set until the server has it', async () => {
    const h = harness(() => 'ok', 300);
    h.queue.set('a', item('a', 1));
    expect(h.counts.pending).toBe(1);
    await wait(1200);
    expect(h.counts.pending).toBe(1);
    await wait(100);
    expect(h.counts.pending).toBe(0);
  });
});

describe('flushWhenLeaving', () => {
  it('flushes when the page is hidden or left, and stops when asked', () => {
    const flush = vi.fn();
    const stop = flushWhenLeaving(flush);
    const visibility = vi.spyOn(document, 'visibilityState', 'get');
    visibility.mockReturnValue('visible');
    document.dispatchEvent(new Event('visibilitychange'));
    expect(flush).not.toHaveBeenCalled();
    visibility.mockReturnValue('hidden');
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new Event('pagehide'));
    expect(flush).toHaveBeenCalledTimes(2);
    stop();
    window.dispatchEvent(new Event('pagehide'));
    expect(flush).toHaveBeenCalledTimes(2);
    visibility.mockRestore();
  });
});
