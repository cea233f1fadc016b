import { describe, expect, it } from 'vitest';
import { keyZoom, pinchZoom, wheelZoom } from './zoomInput';

describe('zoom input', () => {
  it.each([
    [1, -100, 1.25],
    [1, 100, 1],
    [3.9, -1000, 4],
  ])('wheel from %s by deltaY %s gives %s', (zoom, deltaY, expected) => {
    expect(wheelZoom(zoom, deltaY)).toBe(expected);
  });

  it.each([
    [1, '=', 1.1],
    [3.95, '=', 4],
    [1.05, '-', 1],
    [2, '-', 1.9],
    [2, 'a', undefined],
  ])('key from %s with %s gives %s', (zoom, key, expected) => {
    expect(keyZoom(zoom, key)).toBe(expected);
  });

  it('scales a pinch by the finger spread within the limits', () => {
    expect(pinchZoom(1.5, 100, 200)).toBe(3);
    expect(pinchZoom(3, 100, 200)).toBe(4);
    expect(pinchZoom(1.5, 100, 20)).toBe(1);
    expect(pinchZoom(2, 0, 20)).toBe(2);
  });
});
