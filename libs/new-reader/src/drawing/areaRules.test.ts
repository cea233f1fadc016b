import { describe, expect, it } from 'vitest';
import type { OverlayAnnotation } from '@quillmere/data';
import { areaColourOf, areaPaint, areaStyleOf, newAreaItem, regionFromDrag } from './areaRules';
import { newItemFields, newPathItem } from './drawingItems';
import { pathDataFromStrokes, strokesOnPage } from './strokeGeometry';
import { colourOf, hasContentEditor, itemName, restyle, styleKind, widthOf, type Restyle } from './selectionRules';

const origin = { id: 'x', now: '2026-01-01T00:00:00.000Z', userId: 'me', bookId: 'book', pageNumber: 1 };
const later = '2026-01-02T00:00:00.000Z';
const rect = { x: 10, y: 10, width: 50, height: 30 };
const filledYellow = newAreaItem(origin, 'Rectangle', rect, 'filled', '#facc15');
const outlinedBlue = newAreaItem(origin, 'Circle', rect, 'outline', '#60a5fa');
const drawing = newPathItem(origin, '#1d4ed8', 4, pathDataFromStrokes([[{ x: 10, y: 10 }, { x: 30, y: 10 }]], 4));
const textBox = { ...newItemFields(origin), type: 'OverlayText', data: { rect, fill: '#000000', text: 'Hi' } } as unknown as OverlayAnnotation;
const image = { ...newItemFields(origin), type: 'Image', data: { rect, url: 'https://a.example/p.png' } } as unknown as OverlayAnnotation;

describe('regionFromDrag', () => {
  const page = { width: 600, height: 800 };
  it.each([
    ['corners in any order are sorted', { x: 100, y: 90 }, { x: 40, y: 20.456 }, { x: 40, y: 20.46, width: 60, height: 69.54 }],
    ['clamped to the page', { x: -20, y: 790 }, { x: 30, y: 900 }, { x: 0, y: 790, width: 30, height: 10 }],
    ['under 6 units wide is a tap', { x: 10, y: 10 }, { x: 15.9, y: 200 }, undefined],
    ['under 6 units high is a tap', { x: 10, y: 10 }, { x: 200, y: 15 }, undefined],
    ['a drag off the page edge that leaves under 6 units is a tap', { x: 597, y: 10 }, { x: 700, y: 100 }, undefined],
  ])('%s', (_name, start, end, region) => expect(regionFromDrag(start, end, page)).toEqual(region));
});

describe('area paint and its reading', () => {
  it.each([
    ['filled', '#facc15', { fill: '#facc1559', stroke: '#00000000', strokeWidth: 0 }],
    ['outline', '#facc15', { fill: '#00000000', stroke: '#ca8a04', strokeWidth: 4 }],
  ] as const)('%s %s', (style, colour, paint) => {
    expect(areaPaint(style, colour)).toEqual(paint);
    expect(areaStyleOf(paint)).toBe(style);
    expect(areaColourOf(paint)).toBe(colour);
  });

  it.each([
    ['an older shape with a clear fill and a border', { fill: 'transparent', stroke: '#2563EB', strokeWidth: 2 }, 'outline', '#60a5fa'],
    ['a fill of a colour outside the palette', { fill: '#FF690059', stroke: '#00000000', strokeWidth: 0 }, 'filled', undefined],
    ['a border of width 0 is no outline', { fill: 'none', stroke: '#2563eb', strokeWidth: 0 }, 'filled', undefined],
    ['an upper-case palette fill', { fill: '#F472B659', strokeWidth: 0 }, 'filled', '#f472b6'],
  ])('%s', (_name, data, style, colour) => {
    expect(areaStyleOf(data)).toBe(style);
    expect(areaColourOf(data)).toBe(colour);
  });
});

describe('restyle', () => {
  it.each<[string, OverlayAnnotation, Restyle, Record<string, unknown>]>([
    ['a colour recolours a drawing’s ink', drawing, { colour: '#dc2626' }, { stroke: '#dc2626' }],
    ['a colour recolours a text box’s text', textBox, { colour: '#15803d' }, { fill: '#15803d' }],
    ['an outlined area’s new colour keeps it outlined', outlinedBlue, { areaColour: '#f472b6' }, { fill: '#00000000', stroke: '#db2777', strokeWidth: 4 }],
    ['an outlined area switched to filled', outlinedBlue, { areaStyle: 'filled', areaColour: '#60a5fa' }, { fill: '#60a5fa59', stroke: '#00000000', strokeWidth: 0 }],
  ])('%s', (_name, item, change, data) => {
    const after = restyle(item, change, later);
    expect(after.data).toMatchObject(data);
    expect(after.clientUpdated).toBe(later);
  });

  it('a thicker width rebuilds the rect so the line is not clipped', () => {
    const after = restyle(drawing, { width: 8 }, later);
    expect(after.data).toMatchObject({ strokeWidth: 8, rect: { x: 6, y: 6, width: 28, height: 8 } });
    expect(strokesOnPage(after.type === 'Path' ? after.data : undefined)).toEqual(strokesOnPage(drawing.data));
  });

  it('a shape changes an area’s type, unless it already is that shape', () => {
    expect(restyle(filledYellow, { areaShape: 'Circle' }, later).type).toBe('Circle');
    expect(restyle(outlinedBlue, { areaShape: 'Circle' }, later)).toBe(outlinedBlue);
  });

  it.each<[string, OverlayAnnotation, Restyle]>([
    ['a colour on an area', filledYellow, { colour: '#dc2626' }],
    ['a width on a text box', textBox, { width: 8 }],
    ['an area colour on a drawing', drawing, { areaColour: '#facc15' }],
    ['a shape on an image', image, { areaShape: 'Circle' }],
  ])('leaves the item as it is for %s', (_name, item, change) => expect(restyle(item, change, later)).toBe(item));
});

describe('what the palette reads from an item', () => {
  it.each<[OverlayAnnotation, string, string, string | undefined, number | undefined, boolean]>([
    [drawing, 'pen', 'Drawing', '#1d4ed8', 4, false],
    [{ ...textBox, data: { ...textBox.data, fill: '#DC2626' } } as OverlayAnnotation, 'text', 'Text box', '#dc2626', undefined, false],
    [outlinedBlue, 'area', 'Highlight', undefined, undefined, false],
    [image, 'none', 'Image', undefined, undefined, true],
    [{ ...image, type: 'Media' } as OverlayAnnotation, 'none', 'Video', undefined, undefined, true],
  ])('%#', (item, kind, name, colour, width, editor) => {
    expect([styleKind(item.type), itemName(item.type), colourOf(item), widthOf(item), hasContentEditor(item.type)]).toEqual([kind, name, colour, width, editor]);
  });
});
