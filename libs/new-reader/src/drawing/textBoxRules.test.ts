import { describe, expect, it } from 'vitest';
import { boxAt, boxBelow, boxInView, isEmptyText, newTextBox, placeBox, previousInReadingOrder, stepFontSize } from './textBoxRules';

const page = { width: 600, height: 800 };
const box = (id: string, x: number, y: number, width = 100, height = 24) => ({ id, data: { rect: { x, y, width, height } } });

describe('placeBox', () => {
  it.each([
    ['a tap runs to the right margin, its caret line at the tap', { x: 100, y: 200 }, undefined, { x: 100, y: 188, width: 452, height: 24 }],
    ['a tap near the right edge makes a 120 box ending at the edge', { x: 590, y: 200 }, undefined, { x: 480, y: 188, width: 120, height: 24 }],
    ['a drag of 20 is a tap', { x: 100, y: 200 }, { x: 120, y: 200 }, { x: 100, y: 188, width: 452, height: 24 }],
    ['a drag of 40 makes the narrowest box', { x: 100, y: 200 }, { x: 140, y: 200 }, { x: 100, y: 188, width: 60, height: 24 }],
    ['a drag of 200 leftwards starts where it ended', { x: 300, y: 200 }, { x: 100, y: 230 }, { x: 100, y: 188, width: 200, height: 24 }],
    ['a drag off the right edge moves left and is cut to the page', { x: 580, y: 5 }, { x: 700, y: 5 }, { x: 480, y: 0, width: 120, height: 24 }],
    ['a tap at the bottom stays on the page', { x: 10.333, y: 799 }, undefined, { x: 10.33, y: 776, width: 541.67, height: 24 }],
  ])('%s', (_name, start, end, rect) => expect(placeBox(start, end, page)).toEqual(rect));
});

describe('the next box and the keyboard’s box', () => {
  it('Tab starts the next box 8 below, never lower than the page height minus 24', () => {
    expect(boxBelow({ x: 50, y: 100, width: 300, height: 48 }, 800)).toEqual({ x: 50, y: 156, width: 300, height: 24 });
    expect(boxBelow({ x: 50, y: 770, width: 300, height: 24 }, 800)).toEqual({ x: 50, y: 776, width: 300, height: 24 });
  });

  it('Enter on the page centres a box in the part in view', () => {
    expect(boxInView({ top: 200, bottom: 600 }, page)).toEqual({ x: 120, y: 388, width: 360, height: 24 });
    expect(boxInView({ top: -500, bottom: 10 }, page)).toEqual({ x: 120, y: 0, width: 360, height: 24 });
  });
});

describe('finding boxes', () => {
  const boxes = [box('low', 0, 300), box('right', 200, 100), box('left', 0, 100), box('top', 50, 10)];

  it.each([
    ['low', 'right'],
    ['right', 'left'],
    ['left', 'top'],
    ['top', undefined],
  ])('before %s comes %s', (current, previous) => expect(previousInReadingOrder(boxes, current)?.id).toBe(previous));

  it('picks the topmost box under a point, with 4 units of room', () => {
    const stacked = [box('under', 0, 0, 200, 100), box('over', 50, 50)];
    expect(boxAt(stacked, { x: 60, y: 60 })?.id).toBe('over');
    expect(boxAt(stacked, { x: 10, y: 10 })?.id).toBe('under');
    expect(boxAt(stacked, { x: 203.5, y: 10 })?.id).toBe('under');
    expect(boxAt(stacked, { x: 205, y: 10 })).toBeUndefined();
  });
});

describe('isEmptyText', () => {
  it.each([
    ['', true],
    ['<p><br></p>', true],
    ['<p>&nbsp; \u200b</p>', true],
    ['<p>Enter Text</p>', true],
    ['<p> Enter  Text</p>', false],
    ['<p>0</p>', false],
    ['<ul><li>a</li></ul>', false],
  ])('%j → %s', (html, empty) => expect(isEmptyText(html)).toBe(empty));
});

describe('stepFontSize', () => {
  it.each<[number | undefined, -1 | 1, number]>([
    [16, 1, 18],
    [36, 1, 36],
    [10, -1, 10],
    [undefined, -1, 14],
  ])('%s %d → %d', (size, direction, next) => expect(stepFontSize(size, direction)).toBe(next));
});

describe('newTextBox', () => {
  it('starts empty, private, in the pen colour, wrapping long words', () => {
    const rect = placeBox({ x: 100, y: 100 }, undefined, page);
    const made = newTextBox({ id: 'b1', now: '2026-01-01T00:00:00.000Z', userId: 'me', bookId: 'book', pageNumber: 4 }, rect, '#1d4ed8', 20);
    expect(made).toMatchObject({ id: 'b1', type: 'OverlayText', author: 'me', book: 'book', bookType: 'PDF', version: '3', deleted: false, location: { pageNumber: 4 } });
    expect(made.data).toMatchObject({ fill: '#1d4ed8', fontSize: 20, text: '', overflowWrap: 'break-word', rect });
    expect(isEmptyText(made.data.text)).toBe(true);
  });
});
