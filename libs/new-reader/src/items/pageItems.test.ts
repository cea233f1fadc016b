import { describe, expect, it } from 'vitest';
import { applyOverrides, moveBy } from '../drawing/overrides';
import { bufferedUpdate, type PageItem } from './bufferedUpdate';
import { itemsToShow, type ShowContext } from './showRule';
import { groupDragOffset, groupMoved, itemAt, toggleInSelection, unitsPerPixel } from './multiSelect';

const rect = (x: number, y: number, width = 10, height = 10) => ({ x, y, width, height });
const item = (id: string, extra: Partial<PageItem> & { visibleInClouds?: string[] } = {}) => ({
  id,
  type: 'Path',
  author: 'me',
  book: 'book1',
  location: { pageNumber: 2 },
  data: { rect: rect(0, 0) },
  ...extra,
});

describe('overrides laid over a page', () => {
  const stored = [item('a'), item('b'), item('c')];

  it('replaces, drops and appends by the order of the changes, only for this book and page', () => {
    const overrides = new Map<string, ReturnType<typeof item> | null>([
      ['new2', item('new2')],
      ['b', null],
      ['a', item('a', { data: { rect: rect(5, 5) } })],
      ['elsewhere', item('elsewhere', { location: { pageNumber: 3 } })],
      ['otherBook', item('otherBook', { book: 'book2' })],
      ['new1', item('new1')],
    ]);
    const shown = applyOverrides(stored, overrides, 2, 'book1');
    expect(shown.map((i) => i.id)).toEqual(['a', 'c', 'new2', 'new1']);
    expect(shown[0].data).toEqual({ rect: rect(5, 5) });
  });

  it('answers the same list when there is nothing to lay over it', () => {
    expect(applyOverrides(stored, new Map(), 2, 'book1')).toBe(stored);
  });

  it('moves an item by its rectangle and leaves one without a rectangle alone', () => {
    expect(moveBy(item('a', { data: { rect: rect(1, 2, 3, 4) } }), 10, -2).data).toEqual({ rect: rect(11, 0, 3, 4) });
    const bare = item('t', { data: null });
    expect(moveBy(bare, 5, 5)).toBe(bare);
  });
});

describe('what the page layer shows', () => {
  const context = (extra: Partial<ShowContext<ReturnType<typeof item>>> = {}): ShowContext<ReturnType<typeof item>> => ({
    pageNumber: 2,
    bookId: 'book1',
    userId: 'me',
    filter: undefined,
    drawing: false,
    overrides: new Map(),
    multi: [],
    multiDrag: undefined,
    editingTextId: undefined,
    ...extra,
  });
  const mine = item('mine');
  const shared = item('shared', { author: 'other', visibleInClouds: ['cloud1'] });
  const ids = (list: readonly { id: string }[]) => list.map((i) => i.id);

  it.each([
    ['no filter shows everything', undefined, false, ['mine', 'shared']],
    ['a filter of other people hides my drawing', { text: 'Filtering Annotations|Path', users: ['other'] }, false, ['shared']],
    ['while drawing my own drawing still shows', { text: 'Filtering Annotations|Path', users: ['other'] }, true, ['mine', 'shared']],
    ['no annotations hides all but what I draw', { text: 'No Annotations|Path', users: [] }, true, ['mine']],
  ])('%s', (_name, filter, drawing, shown) => {
    expect(ids(itemsToShow([mine, shared], context({ filter, drawing })))).toEqual(shown);
  });

  it('shows the selected group where it is dragged and leaves the text box being typed to its editor', () => {
    const box = item('box', { type: 'OverlayText' });
    const shown = itemsToShow([mine, shared, box], context({ multi: ['mine', 'shared'], multiDrag: { dx: 3, dy: 4 }, editingTextId: 'box' }));
    expect(shown.map((i) => [i.id, i.data?.rect?.x, i.data?.rect?.y])).toEqual([
      ['mine', 3, 4],
      ['shared', 3, 4],
    ]);
  });
});

describe('the record saved after a move', () => {
  it('keeps the author, colour and tags, and places it on this page of the open book', () => {
    const moved = bufferedUpdate(
      item('a', { author: 'pupil', color: '#ff0000', tags: ['t1'], selectedText: 'x', bookType: 'EPUB', location: { pageNumber: 9 } }),
      2,
      'book1',
    );
    expect(moved).toMatchObject({ author: 'pupil', color: '#ff0000', tags: ['t1'], selectedText: '', bookType: 'PDF', book: 'book1', location: { pageNumber: 2 } });
    expect(moved.location).not.toHaveProperty('range');
  });

  it('keeps a text highlight’s range', () => {
    expect(bufferedUpdate(item('t', { type: 'Text', location: { pageNumber: 2, range: 'r' } }), 2, 'b').location).toEqual({ pageNumber: 2, range: 'r' });
    expect(bufferedUpdate(item('t', { type: 'Text' }), 2, 'b').location).toEqual({ pageNumber: 2, range: '' });
  });

  it.each([
    ['a resized icon keeps its size', 'Media', { variant: 'Icon', rect: rect(4, 5, 80, 80) }, rect(4, 5, 80, 80)],
    ['an icon without a size gets 50 × 50', 'HTML', { variant: 'Icon', rect: rect(4, 5, 0, NaN) }, rect(4, 5, 50, 50)],
    ['an embedded clip keeps its rectangle', 'Media', { variant: 'Embedded', rect: rect(1, 1, 0, 0) }, rect(1, 1, 0, 0)],
  ])('%s', (_name, type, data, saved) => {
    expect(bufferedUpdate(item('m', { type, data }), 2, 'b').data?.rect).toEqual(saved);
  });
});

describe('selecting several items', () => {
  const pen = (id: string, r: ReturnType<typeof rect>, author = 'me') => ({ id, type: 'Path', author, data: { rect: r } });
  const mayEdit = (i: { author: string }) => i.author === 'me';

  it('measures the press on the stage as shown on screen', () => {
    // A page 600 px wide at scale 1.5, shown at half size by a transform.
    expect(unitsPerPixel(600, 300, 1.5)).toBeCloseTo(4 / 3);
    expect(unitsPerPixel(600, 0, 2)).toBe(0.5);
  });

  it('picks the smallest of the overlapping items one may edit, by their grab frames', () => {
    const big = pen('big', rect(0, 0, 200, 200));
    const dot = pen('dot', rect(100, 100, 2, 2));
    const foreign = pen('foreign', rect(95, 95, 12, 12), 'other');
    expect(itemAt([big, dot, foreign], { x: 80, y: 80 }, mayEdit)?.id).toBe('dot');
    expect(itemAt([big, dot, foreign], { x: 10, y: 10 }, mayEdit)?.id).toBe('big');
    expect(itemAt([foreign], { x: 100, y: 100 }, mayEdit)).toBeUndefined();
  });

  it.each([
    ['joins the one selected item into a group', { multi: [], single: 'a' }, 'b', { multi: ['a', 'b'], single: undefined }],
    ['starts from nothing with one item', { multi: [], single: undefined }, 'a', { multi: [], single: 'a' }],
    ['leaves the other as the single selection', { multi: ['a', 'b'], single: undefined }, 'a', { multi: [], single: 'b' }],
    ['grows a group', { multi: ['a', 'b'], single: undefined }, 'c', { multi: ['a', 'b', 'c'], single: undefined }],
    ['deselects the only one', { multi: [], single: 'a' }, 'a', { multi: [], single: undefined }],
  ])('a modifier-press %s', (_name, current, id, next) => {
    expect(toggleInSelection(current, id)).toEqual(next);
  });

  it('saves a group drag only when it moved at least one unit', () => {
    expect(groupMoved(groupDragOffset({ x: 10, y: 10 }, { x: 11, y: 10 }, 0.5))).toBe(false);
    expect(groupMoved(groupDragOffset({ x: 10, y: 10 }, { x: 12, y: 10 }, 0.5))).toBe(true);
  });
});
