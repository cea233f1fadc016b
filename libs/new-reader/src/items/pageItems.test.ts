import { describe, expect, it } from 'vitest';
import { applyOverrides, moveBy } from '../drawing/overrides';
import { bufferedUpdate, type PageItem } from './bufferedUpdate';
import { itemsToShow, type ShowContext } from './showRule';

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
