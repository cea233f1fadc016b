import { describe, expect, it } from 'vitest';
import { describeHtml } from './description';
import { isRowDrag, shelfEdges } from './shelf';

describe('shelf', () => {
  it.each([
    ['at the start of a long row', 0, 300, 900, { left: false, right: true }],
    ['in the middle', 200, 300, 900, { left: true, right: true }],
    ['at the end with a fractional width', 599.5, 300, 900, { left: true, right: false }],
    ['a row that fits', 0, 300, 300.6, { left: false, right: false }],
  ])('shows the edge tabs %s', (_name, scrollLeft, clientWidth, scrollWidth, edges) => {
    expect(shelfEdges(scrollLeft, clientWidth, scrollWidth)).toEqual(edges);
  });

  it.each([
    [3, false],
    [-4, false],
    [6, true],
    [-5, true],
  ])('a mouse drag of %i pixels drags the row: %s', (distance, drags) => {
    expect(isRowDrag(distance)).toBe(drags);
  });
});

describe('describeHtml', () => {
  it.each([
    ['entity-encoded markup is decoded', '&lt;b&gt;Bold&lt;/b&gt;', '<b>Bold</b>'],
    ['a script revealed by decoding is removed', '&lt;img src=x onerror=alert(1)&gt;&lt;script&gt;alert(2)&lt;/script&gt;Hi', '<img src="x">Hi'],
    ['no description', null, ''],
  ])('%s', (_name, input, html) => {
    expect(describeHtml(input)).toBe(html);
  });
});
