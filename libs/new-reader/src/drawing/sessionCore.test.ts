import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OverlayAnnotation, PathAnnotation } from '@quillmere/data';
import { newItemFields, newPathItem } from './drawingItems';
import { DrawingSessionCore, drawingSaveToast } from './sessionCore';
import { pathDataFromStrokes, strokesOnPage } from './strokeGeometry';
import type { Point } from './session';

const ME = 'me';
const BOOK = 'book';

/** A session over a fake store that takes what the server accepted, and a log of the requests. */
function session(stored: OverlayAnnotation[] = [], failCreates: () => boolean = () => false) {
  const store = new Map(stored.map((anno) => [anno.id, anno]));
  const log: string[] = [];
  let ids = 0;
  const core = new DrawingSessionCore({
    api: {
      create: async (item) => {
        log.push(`create ${item.id}`);
        if (failCreates()) throw Object.assign(new Error('Service Unavailable'), { status: 503 });
        store.set(item.id, item);
      },
      update: async (item) => void (log.push(`update ${item.id}`), store.set(item.id, item)),
      remove: async (id) => void (log.push(`remove ${id}`), store.set(id, { ...store.get(id)!, deleted: true })),
    },
    userId: () => ME,
    bookId: () => BOOK,
    storeItem: (id) => store.get(id),
    storePage: (page) => [...store.values()].filter((anno) => anno.location.pageNumber === page && !anno.deleted),
    newId: () => `id${++ids}`,
  });
  return { core, log, store };
}

const line = (x: number, y: number, length = 20): Point[] => [{ x, y }, { x: x + length / 2, y }, { x: x + length, y }];
const wait = (ms: number) => vi.advanceTimersByTimeAsync(ms);
const paths = (core: DrawingSessionCore) => [...core.overrides.values()].filter((anno): anno is PathAnnotation => anno?.type === 'Path');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
});
afterEach(() => vi.useRealTimers());

describe('strokes', () => {
  it('three quick strokes near each other are one drawing, saved as one create; a stroke after the pause is another', async () => {
    const { core, log } = session();
    core.commitStroke(1, line(10, 10), 0);
    await wait(500);
    core.commitStroke(1, line(10, 30), 500);
    await wait(700);
    core.commitStroke(1, line(10, 50), 1200);
    await wait(5000);
    expect(paths(core)).toHaveLength(1);
    expect(strokesOnPage(paths(core)[0]!.data)).toHaveLength(3);
    expect(log).toEqual(['create id1']);
    core.commitStroke(1, line(10, 70), 6400);
    await wait(5000);
    expect(paths(core)).toHaveLength(2);
    expect(log).toEqual(['create id1', 'create id2']);
  });

  it('joins a drawing only with the same pen: another colour starts a new one', async () => {
    const { core } = session();
    core.commitStroke(1, line(10, 10), 0);
    core.pen = { colour: '#dc2626', width: 4 };
    core.commitStroke(1, line(10, 20), 100);
    expect(paths(core).map((anno) => anno.data.stroke)).toEqual(['#000000', '#dc2626']);
  });

  it('undo before the create sends nothing; after it a delete; redo creates under a new id that a later undo deletes', async () => {
    const early = session();
    early.core.commitStroke(1, line(10, 10));
    early.core.undo();
    await wait(5000);
    expect(early.log).toEqual([]);

    const { core, log } = session();
    core.commitStroke(1, line(10, 10));
    await wait(1500);
    core.undo();
    await wait(1500);
    core.redo();
    await wait(1500);
    expect(log).toEqual(['create id1', 'remove id1', 'create id2']);
    expect([...core.overrides.keys()]).toEqual(['id2']);
    expect(core.history.undo[0]![0]!.id).toBe('id2');
    core.undo();
    await wait(1500);
    expect(log.at(-1)).toBe('remove id2');
  });

  it('a stroke joining a stored drawing updates it rather than creating it again', async () => {
    const stored = newPathItem({ id: 'old', now: '2026-01-01T00:00:00.000Z', userId: ME, bookId: BOOK, pageNumber: 1 }, '#000000', 4, pathDataFromStrokes([line(10, 10)], 4));
    const { core, log } = session([stored]);
    core.run = { id: 'old', pageNumber: 1, colour: '#000000', width: 4, lastStrokeAt: 0 };
    core.commitStroke(1, line(10, 20), 100);
    await wait(1500);
    expect(log).toEqual(['update old']);
    core.undo();
    await wait(1500);
    expect(log).toEqual(['update old', 'update old']);
    expect(strokesOnPage(core.itemNow('old')!.data as PathAnnotation['data'])).toHaveLength(1);
  });
});

describe('erasing', () => {
  const drawing = (id: string, author: string, strokes: Point[][]) =>
    newPathItem({ id, now: '2026-01-01T00:00:00.000Z', userId: author, bookId: BOOK, pageNumber: 1 }, '#000000', 2, pathDataFromStrokes(strokes, 2));
  const box = { ...newItemFields({ id: 'box', now: '2026-01-01T00:00:00.000Z', userId: ME, bookId: BOOK, pageNumber: 1 }), type: 'OverlayText', data: { rect: { x: 0, y: 0, width: 100, height: 100 }, fill: '#000', text: 'x' } } as unknown as OverlayAnnotation;

  it('one gesture over two drawings is one undo step that brings both back', async () => {
    const { core, log } = session([drawing('a', ME, [line(0, 10, 100)]), drawing('b', ME, [line(0, 50, 100)])]);
    core.beginErase();
    expect(core.eraseAt(1, { x: 50, y: 10 }, 5)).toBe(true);
    expect(core.eraseAt(1, { x: 50, y: 50 }, 5)).toBe(true);
    expect(core.eraseAt(1, { x: 60, y: 10 }, 5)).toBe(true);
    core.endErase();
    expect(core.history.undo).toHaveLength(1);
    expect(strokesOnPage((core.itemNow('a') as PathAnnotation).data)).toHaveLength(2);
    core.undo();
    expect(strokesOnPage((core.itemNow('a') as PathAnnotation).data)).toEqual([line(0, 10, 100)]);
    await wait(1500);
    // The undo put back the very values the server has: nothing to send.
    expect(log).toEqual([]);
  });

  it('leaves another user’s ink and text boxes alone, and a gesture that touched nothing records nothing', () => {
    const { core } = session([drawing('theirs', 'student', [line(0, 10, 100)]), box]);
    core.beginErase();
    expect(core.eraseAt(1, { x: 50, y: 10 }, 5)).toBe(false);
    core.endErase();
    expect(core.history.undo).toEqual([]);
    expect(core.overrides.size).toBe(0);
  });

  it('erasing a whole drawing deletes it', async () => {
    const { core, log } = session([drawing('a', ME, [line(0, 10, 4)])]);
    expect(core.eraseAt(1, { x: 2, y: 10 }, 5)).toBe(true);
    expect(core.itemNow('a')).toBeNull();
    await wait(1500);
    expect(log).toEqual(['remove a']);
  });
});

describe('text boxes', () => {
  const textBox = (text: string) =>
    ({ ...newItemFields({ id: 't1', now: '2026-01-01T00:00:00.000Z', userId: ME, bookId: BOOK, pageNumber: 1 }), type: 'OverlayText', data: { rect: { x: 0, y: 0, width: 100, height: 24 }, fill: '#000000', text } }) as unknown as OverlayAnnotation;

  it('a box opened and closed empty saves nothing and adds no undo step', async () => {
    const { core, log } = session();
    core.beginTextEdit('t1');
    core.endTextEdit('t1', null);
    await wait(5000);
    expect([log, core.history.undo, core.overrides.size]).toEqual([[], [], 0]);
  });

  it('typing then clearing deletes what typing created meanwhile, with no undo step', async () => {
    const { core, log } = session();
    core.beginTextEdit('t1');
    core.updateText(textBox('<p>Hi</p>'));
    await wait(1500);
    core.endTextEdit('t1', null);
    await wait(1500);
    expect(log).toEqual(['create t1', 'remove t1']);
    expect(core.history.undo).toEqual([]);
  });

  it('one pass of typing is one undo step back to the box as it opened', async () => {
    const { core } = session();
    core.beginTextEdit('t1');
    core.updateText(textBox('<p>H</p>'));
    core.updateText(textBox('<p>Hi</p>'));
    core.endTextEdit('t1', textBox('<p>Hi</p>'));
    expect(core.history.undo).toHaveLength(1);
    core.undo();
    expect(core.itemNow('t1')).toBeNull();
  });
});

describe('after drawing mode', () => {
  it('drops what the server has from the overrides', async () => {
    const { core } = session();
    core.commitStroke(1, line(10, 10));
    core.pen = { colour: '#1d4ed8', width: 4 };
    core.commitStroke(2, line(10, 10));
    await core.done();
    core.dropSavedOverrides();
    expect(core.overrides.size).toBe(0);
  });

  it('a failing save stays shown and counted until it saves', async () => {
    let fail = true;
    const { core, log } = session([], () => fail);
    core.commitStroke(1, line(10, 10));
    await core.done();
    core.dropSavedOverrides();
    expect([core.overrides.size, core.unsaved, core.notSaved]).toEqual([1, 1, 1]);
    fail = false;
    await wait(2000);
    core.dropSavedOverrides();
    expect([core.overrides.size, core.unsaved, core.notSaved]).toEqual([0, 0, 0]);
    expect(log).toEqual(['create id1', 'create id1']);
  });
});

describe('drawingSaveToast', () => {
  it('promises to keep trying only for a save that will be retried', () => {
    expect(drawingSaveToast(false)).toMatch(/keep trying/);
    expect(drawingSaveToast(true)).toBeUndefined();
  });
});
