import { describe, expect, it, vi } from 'vitest';
import { getPageFlipperWidth, onPageTap, swipeTurn, tapAction, TAP_SETTLE_MS, type PageTapDeps, type TapPlace } from './gestures';

const place = (at: number, extra: Partial<TapPlace> = {}): TapPlace => ({
  x: at * 800,
  frameWidth: 4000,
  viewerWidth: 800,
  firstFrame: true,
  lastFrame: true,
  onChrome: false,
  ...extra,
});

describe('the page flippers', () => {
  it('are 13% of the width, at least 30 pixels', () => {
    expect(getPageFlipperWidth(1000)).toBe(130);
    expect(getPageFlipperWidth(200)).toBe(30);
  });

  it.each([
    ['10% of the width on the first frame turns back', place(0.1), 'prev'],
    ['50% shows or hides the toolbars', place(0.5), 'toggle'],
    ['95% on the last frame turns on', place(0.95), 'next'],
    ['10% of a frame that is not the first toggles', place(0.1, { firstFrame: false }), 'toggle'],
    ['95% of a frame that is not the last toggles', place(0.95, { lastFrame: false }), 'toggle'],
    ['10% of the third screen of a wide frame turns back', { ...place(0.1), x: 2 * 800 + 80 }, 'prev'],
    ['the middle under a toolbar does nothing', place(0.5, { onChrome: true }), undefined],
    ['a frame narrower than the viewer measures against the frame', { ...place(0), x: 350, frameWidth: 400 }, 'next'],
  ] as [string, TapPlace, string | undefined][])('%s', (_, tap, expected) => {
    expect(tapAction(tap)).toBe(expected);
  });
});

describe('a tap on the page', () => {
  function run({ selected, selectedLater, claimed, at = 0.5 }: { selected?: string; selectedLater?: string; claimed?: boolean; at?: number }) {
    let selection = selected;
    const calls: string[] = [];
    const deps: PageTapDeps = {
      selectedAnnotationId: () => selection,
      deselectAnnotation: () => calls.push('deselect'),
      shouldSkipToggle: () => !!claimed,
      place: () => place(at),
      turn: (turn) => calls.push(turn),
      toggleToolbars: () => calls.push('toggle'),
      wait: (ms, then) => {
        expect(ms).toBe(TAP_SETTLE_MS);
        // The renderer's report of a tap on a highlight comes in while the tap waits.
        selection = selectedLater ?? selection;
        then();
      },
    };
    onPageTap(deps);
    return calls;
  }

  it.each([
    ['with a highlight selected only lets go of it', { selected: 'a1', at: 0.1 }, ['deselect']],
    ['on a highlight (selected while the tap waits) does nothing more', { selectedLater: 'a1' }, []],
    ['claimed by the toolbar guard leaves the toolbars', { claimed: true }, []],
    ['claimed by the guard still does not turn the page', { claimed: true, at: 0.1 }, []],
    ['in the middle toggles the toolbars', {}, ['toggle']],
    ['at the left edge turns back', { at: 0.1 }, ['prev']],
  ])('%s', (_, scenario, expected) => {
    expect(run(scenario)).toEqual(expected);
  });

  it('asks the guard at the tap, not after the wait', () => {
    const order: string[] = [];
    onPageTap({
      selectedAnnotationId: () => undefined,
      deselectAnnotation: vi.fn(),
      shouldSkipToggle: () => (order.push('guard'), false),
      place: () => place(0.5),
      turn: vi.fn(),
      toggleToolbars: () => order.push('toggle'),
      wait: (_, then) => (order.push('wait'), then()),
    });
    expect(order).toEqual(['guard', 'wait', 'toggle']);
  });
});

describe('swipes', () => {
  it.each([
    [80, undefined],
    [-80, undefined],
    [100, 'prev'],
    [-100, 'next'],
  ])('a touch that travels %d pixels sideways: %s', (travel, expected) => {
    expect(swipeTurn(travel)).toBe(expected);
  });
});
