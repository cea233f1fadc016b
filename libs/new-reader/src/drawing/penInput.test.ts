import { describe, expect, it, vi } from 'vitest';
import { PenInput, type PenPointer, type PenSession } from './penInput';
import type { DrawTool } from './session';

// The layer sits at (100, 50) on screen, 200 by 300 CSS pixels, at overlay scale 2.
const BOX = { left: 100, top: 50, width: 200, height: 300 };

function setUp(tool: DrawTool = 'Pen') {
  let clock = 1000;
  const frames: ((time: number) => void)[] = [];
  const session: PenSession = {
    tool,
    colour: '#1d4ed8',
    width: 4,
    penSeen: false,
    markPenSeen: vi.fn(),
    commitStroke: vi.fn(),
    beginErase: vi.fn(),
    eraseAt: vi.fn(() => true),
    endErase: vi.fn(),
  };
  const scrolled: [number, number][] = [];
  const input = new PenInput({
    session: () => session,
    page: () => ({ pageNumber: 4, width: 200, height: 300, scale: 2 }),
    measure: () => BOX,
    scrollBy: (dx, dy) => scrolled.push([dx, dy]),
    capture: () => {
      throw new Error('capture refused');
    },
    repaint: () => {},
    now: () => clock,
    requestFrame: (run) => frames.push(run),
    cancelFrame: () => {},
  });
  let ids = 0;
  const pointer = (pointerType: string, extra: Partial<PenPointer> = {}) => {
    const pointerId = ++ids;
    const event = (x: number, y: number): PenPointer => ({ pointerId, pointerType, button: 0, buttons: 1, clientX: x, clientY: y, preventDefault: () => {}, ...extra });
    return {
      down: (x: number, y: number) => input.down(event(x, y)),
      move: (x: number, y: number) => input.move(event(x, y)),
      up: (x: number, y: number) => input.up(event(x, y)),
      cancel: (x: number, y: number) => input.cancel(event(x, y)),
    };
  };
  const strokes = () => vi.mocked(session.commitStroke).mock.calls.map(([page, points]) => [page, points.length]);
  return { input, session, pointer, strokes, scrolled, frames, tick: (ms: number) => (clock += ms), live: () => input.liveStrokes() };
}

describe('pen layer input', () => {
  it('maps a mouse stroke through the box measured at its start into page units, even when capture is refused', () => {
    const { pointer, session, live } = setUp();
    const mouse = pointer('mouse');
    mouse.down(120, 70);
    mouse.move(140, 90);
    expect(live().strokes).toEqual([{ points: [{ x: 10, y: 10 }, { x: 20, y: 20 }], colour: '#1d4ed8', width: 4 }]);
    mouse.up(140, 90);
    expect(session.commitStroke).toHaveBeenCalledWith(4, [{ x: 10, y: 10 }, { x: 20, y: 20 }], expect.any(Number));
    // Committed, it stays on the live canvas a moment, then goes.
    expect(live()).toMatchObject({ lingering: true, strokes: [{ colour: '#1d4ed8' }] });
  });

  it('takes every coalesced sample of a move', () => {
    const { input, live } = setUp();
    input.down({ pointerId: 1, pointerType: 'pen', button: 0, buttons: 1, clientX: 100, clientY: 50, preventDefault: () => {} });
    input.move({
      pointerId: 1,
      pointerType: 'pen',
      button: -1,
      buttons: 1,
      clientX: 104,
      clientY: 54,
      preventDefault: () => {},
      getCoalescedEvents: () => [
        { clientX: 102, clientY: 52 },
        { clientX: 104, clientY: 54 },
      ],
    });
    expect(live().strokes[0]!.points).toEqual([
      { x: 0, y: 0 },
      { x: 1, y: 1 },
      { x: 2, y: 2 },
    ]);
  });

  it('erases with the eraser tool, a barrel button sent as a right click, or the eraser end; one gesture each', () => {
    const cases: [DrawTool, string, Partial<PenPointer>][] = [
      ['Eraser', 'mouse', {}],
      ['Pen', 'pen', { button: 2, buttons: 2 }],
      ['Pen', 'pen', { button: 5, buttons: 32 }],
    ];
    for (const [tool, type, extra] of cases) {
      const { pointer, session } = setUp(tool);
      const p = pointer(type, extra);
      p.down(120, 70);
      p.move(130, 80);
      p.up(130, 80);
      expect(session.beginErase).toHaveBeenCalledTimes(1);
      // Reach 10 px for width 4, over scale 2.
      expect(session.eraseAt).toHaveBeenLastCalledWith(4, { x: 15, y: 15 }, 5);
      expect(session.endErase).toHaveBeenCalledTimes(1);
      expect(session.commitStroke).not.toHaveBeenCalled();
    }
  });

  it('ignores a mouse press other than the main button', () => {
    const { pointer, session, live } = setUp();
    const mouse = pointer('mouse', { button: 2, buttons: 2 });
    mouse.down(120, 70);
    mouse.up(120, 70);
    expect(live().strokes).toEqual([]);
    expect(session.commitStroke).not.toHaveBeenCalled();
  });

  it('drops a finger stroke when a second finger comes, and scrolls with both', () => {
    const { pointer, strokes, scrolled, live } = setUp();
    const first = pointer('touch');
    const second = pointer('touch');
    first.down(120, 70);
    first.move(130, 80);
    second.down(160, 80);
    expect(live().strokes).toEqual([]);
    first.move(130, 79);
    second.move(160, 79);
    first.up(130, 79);
    second.up(160, 79);
    expect(strokes()).toEqual([]);
    expect(scrolled).toEqual([
      [0, 0.5],
      [0, 0.5],
    ]);
  });

  it('keeps what a finger erased when a second finger comes', () => {
    const { pointer, session } = setUp('Eraser');
    const first = pointer('touch');
    first.down(120, 70);
    pointer('touch').down(160, 80);
    expect(session.eraseAt).toHaveBeenCalledTimes(1);
    expect(session.endErase).toHaveBeenCalledTimes(1);
  });

  it('commits a pen or mouse stroke the browser cancels, but not a finger stroke', () => {
    for (const [type, committed] of [
      ['pen', 1],
      ['mouse', 1],
      ['touch', 0],
    ] as const) {
      const { pointer, strokes } = setUp();
      const p = pointer(type);
      p.down(120, 70);
      p.move(130, 80);
      p.cancel(130, 80);
      expect([type, strokes().length]).toEqual([type, committed]);
    }
  });

  it('once a pen is used, leaves fingers to scroll, and ignores a touch just after the pen lifts', () => {
    const { pointer, session, strokes, scrolled, tick } = setUp();
    const pen = pointer('pen');
    pen.down(120, 70);
    pen.up(130, 80);
    expect(session.markPenSeen).toHaveBeenCalledTimes(1);

    tick(299);
    const palm = pointer('touch');
    palm.down(150, 150);
    palm.move(150, 100);
    palm.up(150, 100);
    expect(scrolled).toEqual([]);

    tick(1);
    const finger = pointer('touch');
    finger.down(150, 150);
    finger.move(150, 100);
    finger.up(150, 100);
    expect(scrolled).toEqual([[0, 50]]);
    expect(strokes()).toEqual([[4, 1]]);
  });

  it('ends a resting palm’s scroll without a fling when the pen comes down, and draws', () => {
    const { pointer, strokes, scrolled, frames, tick, session } = setUp();
    session.penSeen = true;
    const palm = pointer('touch');
    palm.down(150, 150);
    tick(8);
    palm.move(150, 140);
    tick(8);
    palm.move(150, 130);
    const pen = pointer('pen');
    pen.down(120, 70);
    pen.up(130, 80);
    palm.up(150, 130);
    expect(scrolled).toHaveLength(2);
    expect(frames).toEqual([]);
    expect(strokes()).toEqual([[4, 1]]);
  });

  it('flings after a quick scroll and never scrolls during a pinch', () => {
    const { pointer, scrolled, frames, tick, session } = setUp();
    session.penSeen = true;
    const finger = pointer('touch');
    finger.down(150, 200);
    for (let step = 1; step <= 3; step++) {
      tick(16);
      finger.move(150, 200 - step * 16);
    }
    finger.up(150, 152);
    expect(frames).toHaveLength(1);
    tick(16);
    frames[0]!(0);
    expect(scrolled.at(-1)![1]).toBeGreaterThan(0);

    const pinch = setUp();
    pinch.session.penSeen = true;
    const a = pinch.pointer('touch');
    const b = pinch.pointer('touch');
    a.down(100, 100);
    b.down(200, 100);
    a.move(80, 100);
    b.move(220, 100);
    a.move(80, 80);
    b.move(220, 80);
    a.up(80, 80);
    b.up(220, 80);
    expect(pinch.scrolled).toEqual([]);
    expect(pinch.frames).toEqual([]);
  });
});
