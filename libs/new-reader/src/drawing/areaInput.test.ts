import type { Rect } from '@quillmere/data';
import { describe, expect, it, vi } from 'vitest';
import { AreaInput, type AreaPointer } from './areaInput';

// A page of 600×800 CSS pixels at overlay scale 2 (300×400 units), on screen at (100, 50).
function setUp(penSeen = false) {
  const session = { penSeen, markPenSeen: vi.fn(() => void (session.penSeen = true)) };
  const placed: Rect[] = [];
  const previews: (Rect | undefined)[] = [];
  const capture = vi.fn();
  const input = new AreaInput({
    session: () => session,
    page: () => ({ width: 600, height: 800, scale: 2 }),
    measure: () => ({ left: 100, top: 50, width: 600, height: 800 }),
    capture,
    release: vi.fn(),
    preview: (region) => previews.push(region),
    place: (region) => placed.push(region),
  });
  return { input, session, placed, previews, capture };
}

const at = (x: number, y: number, over: Partial<AreaPointer> = {}): AreaPointer => ({ pointerId: 1, pointerType: 'mouse', button: 0, clientX: x, clientY: y, ...over });

describe('area input', () => {
  it('turns a drag into a region in page units, previewed while it moves, whatever the direction', () => {
    const { input, placed, previews, capture } = setUp();
    input.down(at(300, 250));
    input.move(at(200, 180));
    input.up(at(140, 130));
    expect(capture).toHaveBeenCalledWith(1);
    expect(previews).toEqual([{ x: 50, y: 65, width: 50, height: 35 }, undefined]);
    expect(placed).toEqual([{ x: 20, y: 40, width: 80, height: 60 }]);
  });

  it.each([
    ['a tap', [at(300, 250)], at(305, 300)],
    ['a right-button drag', [at(300, 250, { button: 2 })], at(500, 500, { button: 2 })],
    ['a cancelled drag', [at(300, 250), at(500, 500)], null],
  ])('places nothing for %s', (_, downAndMoves, release) => {
    const { input, placed } = setUp();
    const [down, ...moves] = downAndMoves;
    input.down(down!);
    for (const move of moves) input.move(move);
    if (release) input.up(release);
    else input.cancel(moves.at(-1)!);
    expect(placed).toEqual([]);
  });

  it('clamps a drag that leaves the page to its edges', () => {
    const { input, placed } = setUp();
    input.down(at(600, 700));
    input.up(at(2000, 2000));
    expect(placed).toEqual([{ x: 250, y: 325, width: 50, height: 75 }]);
  });

  it('marks the pen seen; a finger then places nothing, and a second finger drops the drag', () => {
    const palm = setUp();
    palm.input.down(at(300, 250, { pointerType: 'pen' }));
    palm.input.up(at(400, 350, { pointerType: 'pen' }));
    expect(palm.session.markPenSeen).toHaveBeenCalled();
    palm.input.down(at(300, 250, { pointerId: 2, pointerType: 'touch' }));
    palm.input.up(at(400, 350, { pointerId: 2, pointerType: 'touch' }));
    expect(palm.placed).toHaveLength(1);

    const pinch = setUp();
    pinch.input.down(at(300, 250, { pointerId: 3, pointerType: 'touch' }));
    pinch.input.move(at(350, 300, { pointerId: 3, pointerType: 'touch' }));
    pinch.input.down(at(500, 500, { pointerId: 4, pointerType: 'touch' }));
    expect(pinch.previews.at(-1)).toBeUndefined();
    pinch.input.up(at(400, 400, { pointerId: 3, pointerType: 'touch' }));
    pinch.input.up(at(500, 600, { pointerId: 4, pointerType: 'touch' }));
    expect(pinch.placed).toEqual([]);
  });
});
