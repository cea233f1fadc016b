import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CHAR, LINE, layOutTextGrid } from '../testing/textGrid';
import { CustomSelection, type CustomSelectionState } from './CustomSelection';
import { notePress } from './recentPress';

/** Three lines: "A well-known value" at (0, 0), "is here to stay" below it, "end." on the third. */
function setUp() {
  const grid = layOutTextGrid([
    { text: 'A well-known value', x: 0, y: 0 },
    { text: 'is here to stay', x: 0, y: LINE },
    { text: 'end.', x: 0, y: 2 * LINE },
  ]);
  const start = document.createElement('div');
  const end = document.createElement('div');
  document.body.append(start, end);
  const states: (CustomSelectionState | undefined)[] = [];
  const engine = new CustomSelection(grid.page, { start, end }, { onSelectionChange: (s) => states.push(s), userAgent: 'test' });
  const text = () => engine.current?.range.toString();
  return { ...grid, engine, states, start, end, text };
}

/** A point in the middle of a character of a line. */
const at = (line: number, char: number) => ({ x: char * CHAR + CHAR / 2, y: line * LINE + LINE / 2 });

function press(target: EventTarget, point: { x: number; y: number }, type = 'pointerdown') {
  target.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: point.x, clientY: point.y }));
}

let setup: ReturnType<typeof setUp>;
beforeEach(() => {
  vi.useFakeTimers();
  setup = setUp();
});
afterEach(() => {
  setup.engine.destroy();
  setup.restore();
  vi.useRealTimers();
});

const lineSpan = (line: number) => setup.page.children[line];

describe('a long press', () => {
  it.each([
    [at(0, 5), 'well-known'],
    [at(0, 0), 'A'],
    [at(1, 0), 'is'],
    [at(2, 3), 'end.'],
  ])('at %j selects %j, whole and within its line', (point, word) => {
    press(lineSpan(Math.floor(point.y / LINE)), point);
    vi.advanceTimersByTime(499);
    expect(setup.text()).toBeUndefined();
    vi.advanceTimersByTime(1);
    expect(setup.text()).toBe(word);
    expect(setup.start.style.display).toBe('');
  });

  it('on white space selects nothing', () => {
    press(lineSpan(0), at(0, 1));
    vi.advanceTimersByTime(500);
    expect(setup.engine.current).toBeUndefined();
  });

  it('while a selection shows leaves it, and a short tap removes it', () => {
    setup.engine.selectWordAt(lineSpan(0), at(0, 5));
    press(lineSpan(1), at(1, 4));
    vi.advanceTimersByTime(600);
    expect(setup.text()).toBe('well-known');
    press(lineSpan(1), at(1, 4));
    press(lineSpan(1), at(1, 4), 'pointerup');
    expect(setup.engine.current).toBeUndefined();
    expect(setup.start.style.display).toBe('none');
  });

  it('that switched the reader’s own selection on still counts once the engine exists', () => {
    setup.engine.destroy();
    const target = lineSpan(1);
    const down = new MouseEvent('pointerdown', { bubbles: true, clientX: at(1, 4).x, clientY: at(1, 4).y });
    Object.defineProperty(down, 'target', { value: target });
    notePress(down as PointerEvent);
    vi.advanceTimersByTime(200);
    const engine = new CustomSelection(setup.page, { start: setup.start, end: setup.end }, { userAgent: 'test' });
    vi.advanceTimersByTime(300);
    expect(engine.current?.range.toString()).toBe('here');
    engine.destroy();
  });
});

describe('dragging a handle', () => {
  beforeEach(() => setup.engine.selectWordAt(lineSpan(1), at(1, 4)));

  it('moves its end of the selection to the character under the point', () => {
    setup.engine.moveHandleTo(at(1, 12), 'end');
    expect(setup.text()).toBe('here to s');
    setup.engine.moveHandleTo(at(0, 13), 'start');
    expect(setup.text()).toBe('valueis here to s');
  });

  it('past the other handle swaps the ends and the handles’ roles, keeping a selection', () => {
    press(setup.end, at(1, 7));
    setup.engine.moveHandleTo(at(0, 2), 'end');
    expect(setup.text()).toBe('well-known valueis ');
    // The handle that was the end is now the start: moving it again moves the selection's start.
    setup.engine.moveHandleTo(at(0, 7));
    expect(setup.text()).toBe('known valueis ');
    press(setup.end, at(0, 7), 'pointerup');
  });

  it('into the margin right of a line snaps to that line’s last character, below the text to the last line', () => {
    setup.engine.moveHandleTo({ x: 400, y: at(1, 0).y }, 'end');
    expect(setup.text()).toBe('here to stay');
    setup.engine.moveHandleTo({ x: 300, y: 10 * LINE }, 'end');
    expect(setup.text()).toBe('here to stayend.');
  });
});

describe('clearing', () => {
  it('always clears, also once the page was drawn again and the range has no boxes left', () => {
    setup.engine.selectWordAt(lineSpan(0), at(0, 5));
    // A zoom redraw puts new text in place of the old.
    lineSpan(0).textContent = 'A well-known value';
    setup.engine.clear();
    expect(setup.engine.current).toBeUndefined();
    expect(setup.states.at(-1)).toBeUndefined();
    expect(setup.start.style.display).toBe('none');
    expect(setup.page.querySelector('canvas')!.width).toBe(0);
  });
});
