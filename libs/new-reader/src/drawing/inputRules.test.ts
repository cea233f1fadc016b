import { describe, expect, it } from 'vitest';
import {
  MAX_CANVAS_PIXELS,
  backingScale,
  classifyTouchStart,
  clientToPage,
  eraserCursor,
  flingStep,
  flingVelocity,
  isEraserButton,
  isPinch,
  movePoints,
  pinchRatio,
  recentSamples,
  type TouchStart,
  type TouchStartState,
} from './inputRules';

const idle: TouchStartState = { now: 10_000, penDown: false, penLiftedAt: undefined, drawingWith: undefined, penSeen: false, panning: false, otherFingers: 0 };

describe('classifyTouchStart', () => {
  it.each<[string, Partial<TouchStartState>, TouchStart]>([
    ['a lone finger draws', {}, 'draw'],
    ['a finger while the pen is down is a palm', { penDown: true }, 'ignore'],
    ['a finger 299 ms after the pen lifted is a palm', { penLiftedAt: 9_701, penSeen: true }, 'ignore'],
    ['a finger 300 ms after the pen lifted pans, since a pen was seen', { penLiftedAt: 9_700, penSeen: true }, 'pan'],
    ['a finger during a mouse stroke is ignored', { drawingWith: 'mouse' }, 'ignore'],
    ['a finger during a pen stroke is ignored, before the pen rule', { drawingWith: 'pen', penSeen: true }, 'ignore'],
    ['once a pen was used a finger never draws', { penSeen: true }, 'pan'],
    ['a finger while panning pans', { panning: true, otherFingers: 1 }, 'pan'],
    ['a second finger during a finger stroke cancels it and pans', { drawingWith: 'touch', otherFingers: 1 }, 'cancel-and-pan'],
    ['a finger with another already down pans', { otherFingers: 1 }, 'pan'],
  ])('%s', (_name, change, expected) => expect(classifyTouchStart({ ...idle, ...change })).toBe(expected));
});

describe('isEraserButton', () => {
  it.each([
    [0, 1, false],
    [5, 32, true],
    [-1, 33, true],
    [2, 2, true],
    [1, 4, false],
  ])('button %d, buttons %d → %s', (button, buttons, eraser) => expect(isEraserButton(button, buttons)).toBe(eraser));
});

describe('pinch', () => {
  it.each<[number | undefined, number | undefined, number, boolean]>([
    [100, 100, 1, false],
    [100, 107, 1.07, false],
    [100, 109, 1.09, true],
    [100, 91, 0.91, true],
    [0, 50, 1, false],
    [undefined, 50, 1, false],
  ])('%s → %s: ratio %f, pinch %s', (start, now, ratio, pinch) => {
    expect(pinchRatio(start, now)).toBeCloseTo(ratio);
    expect(isPinch(pinchRatio(start, now))).toBe(pinch);
  });
});

describe('clientToPage', () => {
  it('maps through the box measured at the stroke start, scaled mid-zoom, and clamps to the page', () => {
    // A 600×800 px page at overlay scale 2, shown at half size by a zoom in progress.
    const box = { left: 100, top: 50, width: 300, height: 400 };
    expect(clientToPage({ x: 250, y: 250 }, box, 600, 800, 2)).toEqual({ x: 150, y: 200 });
    expect(clientToPage({ x: 0, y: 900 }, box, 600, 800, 2)).toEqual({ x: 0, y: 400 });
  });

  it('answers the corner for a box it cannot measure', () => {
    expect(clientToPage({ x: 5, y: 5 }, { left: 0, top: 0, width: 0, height: 0 }, 600, 800, 1)).toEqual({ x: 0, y: 0 });
    expect(clientToPage({ x: 5, y: 5 }, undefined, 600, 800, 1)).toEqual({ x: 0, y: 0 });
  });
});

describe('backingScale', () => {
  it.each([
    ['the device ratio on an ordinary page', 2, 800, 1000, 2],
    ['at least 0.5', 0.25, 800, 1000, 0.5],
    ['lowered to stay within the pixel limit', 3, 4000, 4000, 1],
    ['below 0.5 when even that is too many pixels', 1, 12_000, 12_000, 1 / 3],
  ])('%s', (_name, ratio, width, height, scale) => {
    const backing = backingScale(ratio, width, height);
    expect(backing).toBeCloseTo(scale);
    expect(width * backing * height * backing).toBeLessThanOrEqual(MAX_CANVAS_PIXELS + 1);
  });
});

describe('movePoints', () => {
  it('takes every coalesced sample, or the event itself where the platform gives none', () => {
    const coalesced = { clientX: 3, clientY: 3, getCoalescedEvents: () => [{ clientX: 1, clientY: 1 }, { clientX: 3, clientY: 3 }] };
    expect(movePoints(coalesced)).toEqual([{ x: 1, y: 1 }, { x: 3, y: 3 }]);
    expect(movePoints({ clientX: 3, clientY: 3, getCoalescedEvents: () => [] })).toEqual([{ x: 3, y: 3 }]);
    expect(movePoints({ clientX: 4, clientY: 5 })).toEqual([{ x: 4, y: 5 }]);
  });
});

describe('fling', () => {
  it('starts from the last 100 ms of movement, and not after a pinch or a single sample', () => {
    const samples = recentSamples(
      [
        { t: 0, dx: 50, dy: 0 },
        { t: 150, dx: 10, dy: 0 },
        { t: 200, dx: 10, dy: 5 },
      ],
      220,
    );
    expect(samples).toHaveLength(2);
    expect(flingVelocity(samples, false)).toEqual({ vx: 20 / 50, vy: 5 / 50 });
    expect(flingVelocity(samples, true)).toBeUndefined();
    expect(flingVelocity(samples.slice(1), false)).toBeUndefined();
    expect(flingVelocity([{ t: 0, dx: 8, dy: 0 }, { t: 2, dx: 8, dy: 0 }], false)).toEqual({ vx: 1, vy: 0 });
  });

  it('slows by 0.95 per 16 ms and stops at 0.02 px/ms', () => {
    const step = flingStep({ vx: 1, vy: 0 }, 32);
    expect(step.scroll).toEqual({ dx: 32, dy: 0 });
    expect(step.velocity?.vx).toBeCloseTo(0.9025);
    expect(flingStep({ vx: 0.015, vy: 0.006 }, 16).velocity).toBeUndefined();
  });
});

describe('eraserCursor', () => {
  it('is a circle twice the reach plus 4 across, its hot spot in the middle, a crosshair where images are refused', () => {
    const cursor = eraserCursor(10);
    expect(cursor).toMatch(/ 12 12, crosshair$/);
    expect(decodeURIComponent(cursor)).toContain('width="24" height="24"');
  });
});
