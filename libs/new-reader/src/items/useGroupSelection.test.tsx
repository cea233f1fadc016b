import { cleanup, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverlayAnnotation } from '@quillmere/data';
import { inactiveSession, type DrawingSessionValue } from '../drawing/session';
import { useGroupSelection } from './useGroupSelection';

afterEach(cleanup);

/** Items in points; the page is drawn 2 pixels to the point (width 600 px for 300 points, scale 2). */
const item = (id: string, x: number, y: number, width: number, height: number, author = 'me'): OverlayAnnotation =>
  ({ id, type: 'Rectangle', author, data: { rect: { x, y, width, height }, fill: '#000' } }) as unknown as OverlayAnnotation;

const big = item('big', 10, 10, 100, 100);
const small = item('small', 40, 40, 20, 20);
const other = item('other', 150, 10, 40, 40);
const foreign = item('foreign', 200, 100, 40, 40, 'someone else');
const ITEMS = [big, small, other, foreign];

function fakeSession(multi: string[] = []) {
  const session = inactiveSession<OverlayAnnotation>() as DrawingSessionValue<OverlayAnnotation>;
  session.multi = multi;
  session.setMulti = vi.fn((ids: readonly string[]) => {
    session.multi = ids;
  });
  session.setMultiDrag = vi.fn();
  session.writeMany = vi.fn();
  return session;
}

/** The stage as it lies on screen: at the window's corner, 600 pixels wide. */
function measuredStage(element: HTMLDivElement | null) {
  if (element) element.getBoundingClientRect = () => ({ left: 0, top: 0, width: 600, height: 800 }) as DOMRect;
}

function Page({ session, selected, select, frameHeard }: { session: DrawingSessionValue<OverlayAnnotation>; selected?: string; select: (id: string | null) => void; frameHeard: () => void }) {
  const [cell, setCell] = useState<HTMLDivElement | null>(null);
  useGroupSelection({
    enabled: true,
    pageContainer: cell,
    width: 600,
    overlayScale: 2,
    items: ITEMS,
    mayEdit: (i) => i.author === 'me',
    session,
    selected,
    select,
  });
  return (
    <div ref={setCell} data-testid="cell">
      <div data-annotation-stage ref={measuredStage}>
        {ITEMS.map((i) => (
          <div key={i.id} data-annotation-id={i.id} data-testid={i.id} onMouseDown={frameHeard} />
        ))}
      </div>
      <div role="toolbar" data-testid="bar" />
    </div>
  );
}

/** A press at a point given in points, on the element found by test id, as a mouse gives it. */
function press(element: Element, at: { x: number; y: number }, keys: { shiftKey?: boolean; ctrlKey?: boolean; metaKey?: boolean } = {}) {
  const init = { bubbles: true, cancelable: true, clientX: at.x * 2, clientY: at.y * 2, ...keys };
  element.dispatchEvent(new MouseEvent('pointerdown', init));
  element.dispatchEvent(new MouseEvent('mousedown', init));
}
const moveTo = (at: { x: number; y: number }) => document.dispatchEvent(new MouseEvent('pointermove', { bubbles: true, clientX: at.x * 2, clientY: at.y * 2 }));
const release = (at: { x: number; y: number }, type = 'pointerup') => document.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: at.x * 2, clientY: at.y * 2 }));

function setUp(multi: string[] = [], selected?: string) {
  const session = fakeSession(multi);
  const select = vi.fn();
  const frameHeard = vi.fn();
  const view = render(<Page session={session} selected={selected} select={select} frameHeard={frameHeard} />);
  return { session, select, frameHeard, find: (id: string) => view.getByTestId(id) };
}

describe('selecting several items with a modifier', () => {
  it.each([
    { name: 'Shift on a second item makes a group of the two', multi: [], selected: 'other', target: 'big', at: { x: 15, y: 15 }, keys: { shiftKey: true }, group: ['other', 'big'], single: null },
    { name: 'Ctrl joins an item to a group', multi: ['big', 'other'], selected: undefined, target: 'small', at: { x: 50, y: 50 }, keys: { ctrlKey: true }, group: ['big', 'other', 'small'], single: null },
    { name: 'Cmd on one of two leaves the other selected alone', multi: ['big', 'other'], selected: undefined, target: 'other', at: { x: 160, y: 20 }, keys: { metaKey: true }, group: [], single: 'big' },
    { name: 'where two overlap the smaller is picked', multi: [], selected: 'other', target: 'big', at: { x: 50, y: 50 }, keys: { shiftKey: true }, group: ['other', 'small'], single: null },
    { name: 'Shift on the only selected item selects nothing', multi: [], selected: 'other', target: 'other', at: { x: 160, y: 20 }, keys: { shiftKey: true }, group: [], single: null },
  ])('$name', ({ multi, selected, target, at, keys, group, single }) => {
    const { session, select, frameHeard, find } = setUp(multi, selected);
    press(find(target), at, keys);
    expect(session.setMulti).toHaveBeenLastCalledWith(group);
    expect(select).toHaveBeenLastCalledWith(single);
    // The frame never starts a drag of its own for the press.
    expect(frameHeard).not.toHaveBeenCalled();
  });

  it("leaves an item the user may not edit alone, and the press to the frame", () => {
    const { session, frameHeard, find } = setUp([], 'big');
    press(find('foreign'), { x: 210, y: 110 }, { shiftKey: true });
    expect(session.setMulti).not.toHaveBeenCalled();
    expect(frameHeard).toHaveBeenCalledTimes(1);
  });
});

describe('a group', () => {
  it('is dragged together by a press on one of its items and written moved as one step', () => {
    const { session, frameHeard, find } = setUp(['big', 'other']);
    press(find('other'), { x: 160, y: 20 });
    moveTo({ x: 170, y: 25 });
    expect(session.setMultiDrag).toHaveBeenLastCalledWith({ dx: 10, dy: 5 });
    release({ x: 175, y: 35 });
    expect(session.setMultiDrag).toHaveBeenLastCalledWith(undefined);
    expect(session.writeMany).toHaveBeenCalledTimes(1);
    const written = vi.mocked(session.writeMany).mock.calls[0][0];
    expect(written.map((c) => [c.id, c.anno?.data.rect.x, c.anno?.data.rect.y])).toEqual([
      ['big', 25, 25],
      ['other', 165, 25],
    ]);
    expect(frameHeard).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'moved less than one unit', end: { x: 160.4, y: 20.4 }, type: 'pointerup' },
    { name: 'cancelled', end: { x: 190, y: 40 }, type: 'pointercancel' },
  ])('saves nothing when the drag is $name', ({ end, type }) => {
    const { session, find } = setUp(['big', 'other']);
    press(find('other'), { x: 160, y: 20 });
    moveTo(end);
    release(end, type);
    expect(session.writeMany).not.toHaveBeenCalled();
    expect(session.setMultiDrag).toHaveBeenLastCalledWith(undefined);
  });

  it('is let go by a plain press elsewhere, but not by one on the item bar', () => {
    const { session, find } = setUp(['big', 'other']);
    press(find('bar'), { x: 0, y: 0 });
    expect(session.setMulti).not.toHaveBeenCalled();
    press(find('foreign'), { x: 210, y: 110 });
    expect(session.setMulti).toHaveBeenLastCalledWith([]);
  });
});
