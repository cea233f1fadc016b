import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { planRun, stepCount } from './plan';
import { placeCard, scrollToShow } from './placement';
import { checkTourRegistry, clearTourRegistry, registerTourPieces, registerTours } from './registry';
import { hasSeenPiece, markPiece, mergeTourStates, parseTourState, tourStateText, type emptyTourState } from './state';
import type { TourContext, TourPiece } from './types';

type State = ReturnType<typeof emptyTourState>;
const state = (pieces: Record<string, object>, offer?: object): State => parseTourState({ pieces, offer })!;

describe('tour state', () => {
  it.each([
    ['not an object', 'x', undefined],
    ['pieces missing', { offer: { answer: 'never', at: '2026' } }, undefined],
    ['pieces a list', { pieces: [] }, undefined],
    ['bad JSON text', '{pieces', undefined],
    ['records checked', { pieces: { a: { version: 1, finished: '2026-01-01' }, b: { version: 'x' }, c: { version: Infinity }, d: { version: 1, finished: 'x'.repeat(41) } } }, '{"pieces":{"a":{"version":1,"finished":"2026-01-01"}}}'],
    ['offer kept', { pieces: {}, offer: { answer: 'never', at: '2026-02-02' } }, '{"pieces":{},"offer":{"answer":"never","at":"2026-02-02"}}'],
    ['bad offer dropped', { pieces: {}, offer: { answer: 'maybe', at: '2026' } }, '{"pieces":{}}'],
    ['"__proto__" is an id', JSON.parse('{"pieces":{"__proto__":{"version":2,"dismissed":"2026-03-03"}}}'), '{"pieces":{"__proto__":{"version":2,"dismissed":"2026-03-03"}}}'],
  ])('parses: %s', (_name, input, expected) => {
    const parsed = parseTourState(input);
    expect(parsed && tourStateText(parsed)).toBe(expected);
  });

  it('keeps "__proto__" as a record, not a prototype', () => {
    const parsed = parseTourState('{"pieces":{"__proto__":{"version":1,"finished":"2026"}}}')!;
    expect(hasSeenPiece(parsed, { id: '__proto__', version: 1 })).toBe(true);
    expect(hasSeenPiece(parsed, { id: 'toString', version: 1 })).toBe(false);
    expect(hasSeenPiece(markPiece(parsed, { id: 'constructor', version: 1 }, 'finished', new Date(0)), { id: '__proto__', version: 1 })).toBe(true);
  });

  it.each([
    ['later dismissal wins', { version: 1, finished: '2026-01-01' }, { version: 1, dismissed: '2026-01-02' }, 'b'],
    ['finished elsewhere after the local dismissal wins', { version: 1, dismissed: '2026-01-02' }, { version: 1, finished: '2026-01-03' }, 'b'],
    ['a tie keeps the first', { version: 1, finished: '2026-01-02' }, { version: 2, dismissed: '2026-01-02' }, 'a'],
    ['an earlier record loses', { version: 1, finished: '2026-01-05' }, { version: 1, finished: '2026-01-01' }, 'a'],
  ])('merges: %s', (_name, a, b, winner) => {
    const merged = mergeTourStates(state({ p: a }), state({ p: b }));
    expect(merged.pieces.p).toEqual(winner === 'a' ? a : b);
  });

  it('merges the later offer and keeps pieces of both sides', () => {
    const merged = mergeTourStates(state({ a: { version: 1, finished: 'x' } }, { answer: 'started', at: '2026-01-01' }), state({ b: { version: 1, dismissed: 'y' } }, { answer: 'never', at: '2026-01-02' }));
    expect(Object.keys(merged.pieces)).toEqual(['a', 'b']);
    expect(merged.offer?.answer).toBe('never');
  });

  it.each([
    ['no record', {}, 1, false],
    ['older version', { p: { version: 1, finished: 'x' } }, 2, false],
    ['no date', { p: { version: 3 } }, 2, false],
    ['dismissed at a newer version', { p: { version: 3, dismissed: 'x' } }, 2, true],
  ])('has seen: %s', (_name, pieces, version, seen) => {
    expect(hasSeenPiece(state(pieces), { id: 'p', version })).toBe(seen);
  });

  it('keeps a replay closed early finished, and replaces an older finish when dismissed', () => {
    const now = new Date('2026-05-05T00:00:00Z');
    const finished = state({ p: { version: 2, finished: '2026-01-01' } });
    expect(markPiece(finished, { id: 'p', version: 2 }, 'dismissed', now)).toBe(finished);
    expect(markPiece(finished, { id: 'p', version: 3 }, 'dismissed', now).pieces.p).toEqual({ version: 3, dismissed: now.toISOString() });
    expect(markPiece(state({ p: { version: 1, dismissed: 'a' } }), { id: 'p', version: 1 }, 'finished', now).pieces.p).toEqual({ version: 1, finished: now.toISOString() });
  });
});

const step = (id: string, extra: object = {}) => ({ id, title: id, body: `${id} body`, ...extra });
const piece = (id: string, steps: ReturnType<typeof step>[], extra: Partial<TourPiece> = {}): TourPiece => ({ id, area: 'library', version: 1, title: id, steps, ...extra });
const context: TourContext = { role: 'Student', has: () => false, platform: 'desktop', width: 'desktop', online: true };

describe('registry', () => {
  beforeEach(clearTourRegistry);
  it('lists every problem', () => {
    registerTourPieces([piece('a', [step('s'), step('s')]), piece('a', [step('t')]), piece('empty', [])]);
    registerTours([
      { id: 'a', title: '', description: '', pieces: ['a'] },
      { id: 't', title: '', description: '', pieces: ['missing', { piece: 'a', steps: ['nope'], detours: { s: { label: '', title: '', pieces: ['gone'] } } }] },
      { id: 't', title: '', description: '', pieces: [] },
    ]);
    expect(checkTourRegistry()).toEqual([
      'piece a: step s used twice',
      'piece a: id used twice',
      'piece empty: no steps',
      'tour a: same id as a piece',
      'tour t: no piece missing',
      'tour t: piece a has no step nope',
      'tour t: no piece gone',
      'tour t: id used twice',
    ]);
  });
});

describe('planRun', () => {
  beforeEach(() => {
    clearTourRegistry();
    registerTourPieces([
      piece('lib', [step('one'), step('two', { when: () => false }), step('three', { body: (c: TourContext) => `for ${c.role}` })]),
      piece('off', [step('x')], { when: () => false }),
      piece('boom', [step('x')], { when: () => { throw new Error('gate'); } }),
      piece('book', [step('bars'), step('pages')], { area: 'reader', route: '/read', when: (c) => !!c.book }),
      piece('deep', [step('d1'), step('d2')]),
    ]);
    registerTours([
      { id: 'none', title: '', description: '', intro: { id: 'hi', title: 'Hi', body: 'hi' }, pieces: ['off', 'boom', 'unknown'], outro: { id: 'bye', title: 'Bye', body: 'bye' } },
      {
        id: 'full',
        title: '',
        description: '',
        intro: { id: 'hi', title: 'Hi', body: 'hi' },
        pieces: [{ piece: 'lib', detours: { one: { label: 'More', title: 'More', pieces: ['deep'] } } }, { piece: 'book', when: () => true, steps: ['pages'] }, { piece: 'deep', when: () => false }],
        outro: { id: 'bye', title: 'Bye', body: 'bye' },
      },
    ]);
  });
  afterEach(clearTourRegistry);

  it('gives an empty plan, without intro or outro, when every gate fails', () => {
    expect(planRun('none', { context, mounted: () => true })).toEqual([]);
  });

  it('plans keys, kept gates of areas not mounted, bodies and detours', () => {
    const plan = planRun('full', { context, mounted: (area) => area === 'library' });
    expect(plan.map((s) => s.key)).toEqual(['intro:hi', 'lib:one', 'lib:three', 'book:pages', 'outro:bye']);
    expect(plan[2].body).toBe('for Student');
    expect(plan[3]).toMatchObject({ kept: true, route: '/read', area: 'reader' });
    expect(plan[3].pieceWhen).toBeTypeOf('function');
    expect(plan[1].detour?.label).toBe('More');
  });

  it('drops a piece whose gate fails when its area is mounted', () => {
    expect(planRun('full', { context, mounted: () => true }).map((s) => s.key)).not.toContain('book:pages');
  });

  it('plans one piece by its id, and nothing for an unknown id', () => {
    expect(planRun('deep', { context, mounted: () => true }).map((s) => s.key)).toEqual(['deep:d1', 'deep:d2']);
    expect(planRun('nothing', { context, mounted: () => true })).toEqual([]);
  });

  it('counts only shown tour steps, and a detour its own', () => {
    const steps = [{ key: 'a' }, { key: 'b' }, { key: 'b>x', inDetour: { from: 'b' } }, { key: 'b>y', inDetour: { from: 'b' } }, { key: 'c' }, { key: 'd' }] as never[];
    expect(stepCount(steps, 4, new Set([1]))).toEqual({ n: 2, count: 3 });
    expect(stepCount(steps, 3, new Set())).toEqual({ n: 2, count: 2 });
  });
});

describe('placeCard', () => {
  const win = { width: 1000, height: 800 };
  const card = { height: 200 };
  it.each([
    ['no target: centred at 38 %', undefined, undefined, win, { left: 330, top: 204, side: 'centre' }],
    ['below by default', { left: 400, top: 100, width: 200, height: 40 }, undefined, win, { left: 330, top: 160, side: 'bottom' }],
    ['the preferred side first', { left: 400, top: 300, width: 200, height: 40 }, 'left', win, { left: 40, top: 220, side: 'left' }],
    ['above when below does not fit', { left: 400, top: 600, width: 200, height: 40 }, undefined, win, { top: 380, side: 'top' }],
    ['right of a tall target', { left: 100, top: 50, width: 200, height: 700 }, undefined, win, { left: 320, side: 'right' }],
    ['left of a tall target at the right', { left: 650, top: 50, width: 300, height: 700 }, undefined, win, { left: 290, side: 'left' }],
    ['the bottom edge when nothing fits', { left: 20, top: 20, width: 960, height: 760 }, undefined, win, { top: 584, side: 'bottom-edge' }],
    ['kept 16 px inside the window', { left: 0, top: 100, width: 40, height: 40 }, undefined, win, { left: 16, side: 'bottom' }],
    ['a phone docks at the bottom', { left: 10, top: 50, width: 100, height: 40 }, undefined, { width: 400, height: 800 }, { left: 16, width: 368, side: 'dock-bottom' }],
    ['a phone docks at the top over a low target', { left: 10, top: 700, width: 100, height: 40 }, undefined, { width: 400, height: 800 }, { top: 16, side: 'dock-top' }],
  ] as const)('%s', (_name, target, preferred, window, expected) => {
    expect(placeCard({ target, card, window, preferred })).toMatchObject(expected);
  });

  it('caps the card at the window height less 32 px', () => {
    expect(placeCard({ card: { height: 2000 }, window: win })).toMatchObject({ maxHeight: 768, top: 16 });
    expect(placeCard({ card, window: { width: 300, height: 800 } }).width).toBe(268);
  });
});

describe('scrollToShow', () => {
  it.each([
    ['short and visible: left alone', { top: 100, height: 100 }, undefined],
    ['short, below the window: centred', { top: 1000, height: 100 }, 650],
    ['short, cut at the top: centred', { top: -20, height: 100 }, -370],
    ['tall, top in the upper half: left alone', { top: -10, height: 700 }, undefined],
    ['tall, top far below: a third down', { top: 900, height: 700 }, 900 - 800 / 3],
  ])('%s', (_name, box, expected) => {
    const by = scrollToShow({ left: 0, width: 10, ...box }, 800);
    if (expected === undefined) expect(by).toBeUndefined();
    else expect(by).toBeCloseTo(expected);
  });
});
