import { describe, expect, it } from 'vitest';
import { framePadding, grabRect, isPadded, minSizeOf, scaleRect } from './geometry';
import { rectAfterDrag, rectAfterResize, textBoxHeight } from './frameGeometry';

describe('minimum sizes', () => {
  it.each([
    ['Media', { variant: 'Embedded' }, 150, 30],
    ['Media', { variant: 'Icon' }, 28, 28],
    ['HTML', { variant: 'Icon' }, 50, 50],
    ['Image', {}, 100, 100],
    ['Rectangle', {}, 10, 10],
    ['OverlayText', {}, 100, 30],
    ['Path', undefined, 50, 50],
    // An unknown type is still drawn and picked up at a usable size.
    ['Hologram', {}, 50, 50],
  ])('%s %o is at least %d × %d', (type, data, width, height) => {
    expect(minSizeOf(type, data)).toEqual({ width, height });
  });
});

describe('grab frames', () => {
  it.each([
    // A pen dot as small as its stroke is grown about its centre to 50 × 50.
    ['a pen dot', 'Path', { x: 100, y: 200, width: 4, height: 4 }, { x: 77, y: 177, width: 50, height: 50 }],
    ['a drawing larger than the minimum', 'Path', { x: 10, y: 20, width: 80, height: 60 }, { x: 10, y: 20, width: 80, height: 60 }],
    ['a thin line grows only across', 'Path', { x: 0, y: 100, width: 300, height: 2 }, { x: 0, y: 76, width: 300, height: 50 }],
    ['a text box keeps its own', 'OverlayText', { x: 5, y: 5, width: 20, height: 10 }, { x: 5, y: 5, width: 20, height: 10 }],
    ['a missing rectangle is drawn at the minimum', 'Image', undefined, { x: -50, y: -50, width: 100, height: 100 }],
    ['NaN values read as 0', 'Rectangle', { x: NaN, y: 4, width: NaN, height: 20 }, { x: -5, y: 4, width: 10, height: 20 }],
  ])('%s', (_name, type, rect, frame) => {
    expect(grabRect(type, rect)).toEqual(frame);
  });

  it('pads only a frame that is larger than its item', () => {
    expect(framePadding('Path', { x: 100, y: 200, width: 4, height: 4 })).toEqual({ left: 23, top: 23 });
    expect(isPadded('Path', { x: 100, y: 200, width: 4, height: 4 })).toBe(true);
    expect(isPadded('Path', { x: 0, y: 0, width: 60, height: 60 })).toBe(false);
    expect(isPadded('Media', { x: 0, y: 0, width: 40, height: 40 }, { variant: 'Icon' })).toBe(false);
    expect(isPadded('Media', { x: 0, y: 0, width: 40, height: 40 }, { variant: 'Embedded' })).toBe(true);
  });

  it('scales a rectangle with sizes of at least 1 and unusable corners at 0', () => {
    expect(scaleRect(2, { x: 1, y: 2, width: 3, height: 4 })).toEqual({ x: 2, y: 4, width: 6, height: 8 });
    expect(scaleRect(0.1, { x: undefined, y: NaN, width: 2, height: 0 })).toEqual({ x: 0, y: 0, width: 1, height: 1 });
  });
});

describe('the end of a drag or resize', () => {
  const scale = 2;

  it('puts a moved pen dot back inside its padded frame with its own size', () => {
    const dot = { x: 100, y: 200, width: 4, height: 4 };
    const padding = framePadding('Path', dot);
    // The frame's box on screen was at (77, 177) × 2; it is dragged 20 px right and 10 px down.
    const moved = rectAfterDrag({ x: 154 + 20, y: 354 + 10 }, { left: padding.left * scale, top: padding.top * scale }, scale, dot);
    expect(moved).toEqual({ x: 110, y: 205, width: 4, height: 4 });
  });

  it.each([
    [{ x: 20, y: 40, width: 300, height: 100 }, { x: 10, y: 20, width: 150, height: 50 }],
    // A box shrunk to nothing keeps a size of one point.
    [{ x: 0, y: 0, width: 0.5, height: 0 }, { x: 0, y: 0, width: 1, height: 1 }],
  ])('a resized box %o becomes %o', (box, rect) => {
    expect(rectAfterResize(box, scale)).toEqual(rect);
  });

  it.each([
    // Lines wrap into more height than the box has: it grows.
    ['grows with its lines', 60, 50, 2, 60, 100],
    // Wider, fewer lines: it shrinks, but never under its minimum.
    ['shrinks with fewer lines', 60, 20, 2, 100, 60],
    ['keeps a height within half a pixel', 60, 50.2, 2, 100, undefined],
  ])('a text box being resized %s', (_name, minPx, content, s, box, wanted) => {
    expect(textBoxHeight(minPx, content, s, box)).toBe(wanted);
  });
});
