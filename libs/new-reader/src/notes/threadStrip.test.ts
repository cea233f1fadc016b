import { describe, expect, it } from 'vitest';
import { nearestScroll } from './threadStrip';

describe('nearestScroll', () => {
  it.each([
    ['inside already', { start: 100, end: 300 }, 0],
    ['past the far edge: its far edge comes in', { start: 600, end: 940 }, 140],
    ['before the near edge: its near edge comes in', { start: -50, end: 200 }, -50],
    ['larger than the view: its start comes in', { start: 200, end: 1200 }, 200],
  ])('%s', (_name, box, delta) => {
    expect(nearestScroll(box, { start: 0, end: 800 })).toBe(delta);
  });
});
