import { typeAtEndOf } from '@quillmere/annotations/testing';
import type { Cloud, OverlayAnnotation, PathAnnotation } from '@quillmere/data';
import { annotationsActions, authActions, cloudsActions, readerActions, useAppSelector, annotationsSelectors, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NotesProvider } from '../notes/NotesProvider';
import { stubToolPage } from '../testing/layoutStubs';
import { readerStore, renderWithStore } from '../testing/readerStore';
import { newPathItem } from './drawingItems';
import { DrawingSessionProvider } from './DrawingSessionProvider';
import { ItemBar } from './ItemBar';
import { LassoLayer } from './LassoLayer';
import { MultiSelection } from './MultiSelection';
import { useSelectedItem } from './selection';
import { useDrawingSession, type DrawingSessionValue, type Point } from './session';
import { pathDataFromStrokes, strokesOnPage } from './strokeGeometry';

// Page 2 is 600×800 CSS pixels at overlay scale 2 (300×400 units), on screen at (0, 0).
const PAGE = 2;
const SCALE = 2;

const drawing = (id: string, made: string, strokes: Point[][], colour: string, author = 'me'): PathAnnotation =>
  newPathItem({ id, now: made, userId: author, bookId: 'book1', pageNumber: PAGE }, colour, 4, pathDataFromStrokes(strokes, 4));
const blue = drawing('blue', '2026-01-01T00:00:00.000Z', [[{ x: 20, y: 200 }, { x: 60, y: 205 }]], '#1d4ed8');
const red = drawing('red', '2026-01-02T00:00:00.000Z', [[{ x: 100, y: 210 }, { x: 140, y: 220 }]], '#dc2626');
const note = {
  ...newPathItem({ id: 'note', now: '2026-01-04T00:00:00.000Z', userId: 'me', bookId: 'book1', pageNumber: PAGE }, '#000000', 4, pathDataFromStrokes([[{ x: 0, y: 0 }]], 4)),
  type: 'HTML',
  data: { rect: { x: 150, y: 300, width: 100, height: 60 }, html: '<p>Photosynthesis</p>', variant: 'Embedded' },
} as unknown as OverlayAnnotation;
const pupils = drawing('pupils', '2026-01-05T00:00:00.000Z', [[{ x: 20, y: 350 }, { x: 60, y: 360 }]], '#15803d', 'pupil');
const far = drawing('far', '2026-01-03T00:00:00.000Z', [[{ x: 200, y: 20 }, { x: 240, y: 30 }]], '#1d4ed8');

let session: DrawingSessionValue<OverlayAnnotation>;
function Layers() {
  session = useDrawingSession() as unknown as DrawingSessionValue<OverlayAnnotation>;
  const selected = useSelectedItem();
  const items = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, PAGE)) as unknown as OverlayAnnotation[];
  const shown = items.map((item) => session.itemNow(item.id) ?? item).filter((item) => !item.deleted);
  return (
    <>
      {session.tool === 'Lasso' && <LassoLayer pageNumber={PAGE} width={600} height={800} scale={SCALE} items={shown} />}
      {session.tool === 'Select' && selected && !session.multi.length && <ItemBar anno={selected} scale={SCALE} pageWidth={600} />}
      {session.tool === 'Select' && <MultiSelection pageNumber={PAGE} scale={SCALE} pageWidth={600} />}
    </>
  );
}

function setUp(role = 'Student') {
  const made = readerStore();
  made.store.dispatch(authActions.setUser({ id: 'me', role } as AuthUser));
  made.store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  made.store.dispatch(cloudsActions.setClouds([{ id: 'c1', admins: ['teacher'] } as unknown as Cloud]));
  made.store.dispatch(annotationsActions.setAnnotations([blue, red, far, note, { ...pupils, visibleInClouds: ['c1'] }]));
  renderWithStore(
    made.store,
    <NotesProvider>
      <DrawingSessionProvider>
        <Layers />
      </DrawingSessionProvider>
    </NotesProvider>,
  );
  act(() => void made.store.dispatch(annotationsActions.updateCurrentlyDrawing(PAGE)));
  const selectedId = () => made.store.getState().AnnotationsState.selectedAnnotation?.id;
  return { ...made, selectedId };
}

/** A mouse drag over the lasso layer, in page units. */
function lasso(from: Point, to: Point) {
  const layer = document.querySelector<HTMLElement>(`[data-lasso-page="${PAGE}"]`)!;
  const at = (point: Point) => ({ pointerId: 1, pointerType: 'mouse', button: 0, clientX: point.x * SCALE, clientY: point.y * SCALE });
  act(() => {
    fireEvent.pointerDown(layer, at(from));
    fireEvent.pointerMove(layer, at(to));
    fireEvent.pointerUp(layer, at(to));
  });
}

const bar = (name: string) => screen.getByRole('toolbar', { name });
const strokesOf = (id: string) => strokesOnPage((session.itemNow(id) as PathAnnotation).data).length;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-04T09:00:00.000Z'));
  vi.spyOn(console, 'error').mockImplementation(() => {});
  stubToolPage(600, 800);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('the lasso and the bars of the selection', () => {
  it('leaves the Lasso out for a box over nothing, and selects one item alone', () => {
    const { selectedId } = setUp();
    act(() => session.setTool('Lasso'));
    lasso({ x: 10, y: 100 }, { x: 150, y: 150 });
    expect(session.tool).toBe('Lasso');
    expect(document.querySelector('[data-lasso-preview]')).toBeNull();

    lasso({ x: 190, y: 10 }, { x: 260, y: 50 });
    expect(session.tool).toBe('Select');
    expect(selectedId()).toBe('far');
    expect(session.multi).toEqual([]);
    expect(bar('Drawing options')).toBeTruthy();
  });

  it('groups a blue and a red drawing into the older blue one, then ungroups it, and undo steps back', () => {
    const { selectedId } = setUp();
    act(() => session.setTool('Lasso'));
    lasso({ x: 150, y: 250 }, { x: 10, y: 180 });
    expect(session.tool).toBe('Select');
    expect(session.multi).toEqual(['blue', 'red']);
    expect(document.querySelectorAll('[data-multi-outline]')).toHaveLength(2);

    const multi = bar('2 items selected');
    expect(within(multi).getByText('2 selected')).toBeTruthy();
    expect(within(multi).getByRole('button', { name: /Who can see these 2 items/ })).toBeTruthy();
    const group = within(multi).getByRole('button', { name: 'Group' });
    expect(group.getAttribute('title')).toBe('Make them one drawing, in the first one’s colour and width');
    act(() => void fireEvent.click(group));

    expect(session.itemNow('red')).toBeNull();
    expect(strokesOf('blue')).toBe(2);
    expect((session.itemNow('blue') as PathAnnotation).data.stroke).toBe('#1d4ed8');
    expect(session.multi).toEqual([]);
    expect(selectedId()).toBe('blue');

    act(() => void fireEvent.click(within(bar('Drawing options')).getByRole('button', { name: 'Ungroup' })));
    expect(selectedId()).toBeUndefined();
    expect(session.multi).toHaveLength(2);
    const [first, second] = session.multi;
    expect(first).toBe('blue');
    expect(second).not.toBe('red');
    expect(strokesOf('blue')).toBe(1);
    expect(strokesOf(second!)).toBe(1);

    // One undo brings back the single drawing, and the part that went away leaves the selection.
    act(() => session.undo());
    expect(strokesOf('blue')).toBe(2);
    expect(session.itemNow(second!)).toBeNull();
    expect(session.multi).toEqual([]);
    act(() => session.undo());
    expect(strokesOf('blue')).toBe(1);
    expect(session.itemNow('red')).not.toBeNull();
  });

  it('shares several items as one step, and Delete takes them all away as one step', () => {
    setUp();
    act(() => session.setTool('Lasso'));
    lasso({ x: 10, y: 180 }, { x: 150, y: 250 });
    act(() => void fireEvent.pointerDown(within(bar('2 items selected')).getByRole('button', { name: /Who can see/ }), { button: 0, ctrlKey: false }));
    act(() => void fireEvent.click(screen.getByRole('menuitemradio', { name: /Cloud/ })));
    for (const id of ['blue', 'red']) expect(session.itemNow(id)).toMatchObject({ visibleInClouds: ['c1'], moderation: { status: 'Pending' } });
    expect(within(bar('2 items selected')).getByText('Your teacher reviews these before the cloud sees them.')).toBeTruthy();
    act(() => session.undo());
    expect(session.itemNow('red')!.visibleInClouds).toEqual([]);

    act(() => void fireEvent.click(within(bar('2 items selected')).getByRole('button', { name: 'Delete 2 items' })));
    expect(session.itemNow('blue')).toBeNull();
    expect(session.itemNow('red')).toBeNull();
    expect(session.multi).toEqual([]);
    act(() => session.undo());
    expect(session.itemNow('blue')).not.toBeNull();
    expect(session.itemNow('red')).not.toBeNull();
  });

  it("opens a note's editor from its bar, and shows a teacher who sees another person's drawing", async () => {
    const { store } = setUp('Teacher');
    act(() => void store.dispatch(annotationsActions.setSelectedAnnotation('note')));
    const noteBar = bar('Note options');
    expect(within(noteBar).queryByRole('button', { name: 'Ungroup' })).toBeNull();
    act(() => void fireEvent.click(within(noteBar).getByRole('button', { name: 'Edit note' })));
    const dialog = screen.getByRole('dialog', { name: 'Edit note' });
    act(() => typeAtEndOf(dialog.querySelector('[contenteditable]')!, ' makes sugar'));
    await act(() => vi.advanceTimersByTimeAsync(10));
    await act(async () => void fireEvent.click(within(dialog).getByRole('button', { name: 'Save' })));
    await act(() => vi.advanceTimersByTimeAsync(10));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(session.itemNow('note')).toMatchObject({ clientUpdated: '2026-03-04T09:00:00.010Z', data: { html: expect.stringContaining('Photosynthesis makes sugar') } });
    expect(session.canUndo).toBe(true);

    act(() => void store.dispatch(annotationsActions.setSelectedAnnotation('pupils')));
    const other = bar('Drawing options');
    expect(within(other).queryByRole('button', { name: /Who can see/ })).toBeNull();
    expect(within(other).getByText('Cloud').closest('[title]')!.getAttribute('title')).toBe('Cloud. Only the person who made it can change who sees it.');
    act(() => void fireEvent.click(within(other).getByRole('button', { name: 'Delete drawing' })));
    expect(session.itemNow('pupils')).toBeNull();
    expect(store.getState().AnnotationsState.selectedAnnotation).toBeUndefined();
  });
});
