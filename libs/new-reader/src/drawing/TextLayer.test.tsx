import { clearTextOf, typeAtEndOf } from '@quillmere/annotations/testing';
import type { OverlayAnnotation, OverlayTextAnnotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, authActions, readerActions, useAppSelector, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubToolPage } from '../testing/layoutStubs';
import { readerStore, renderWithStore } from '../testing/readerStore';
import { DrawingSessionProvider } from './DrawingSessionProvider';
import { useDrawingSession, type DrawingSessionValue, type Point } from './session';
import { TextLayer } from './TextLayer';
import { newTextBox } from './textBoxRules';

// Page 3 is 600×800 CSS pixels at overlay scale 1, on screen at (0, 0).
const PAGE = 3;
const origin = (id: string, userId = 'me') => ({ id, now: '2026-01-01T00:00:00.000Z', userId, bookId: 'book1', pageNumber: PAGE });
const placeholder = { ...newTextBox(origin('old'), { x: 50, y: 50, width: 200, height: 24 }, '#000000'), data: { ...newTextBox(origin('old'), { x: 50, y: 50, width: 200, height: 24 }, '#000000').data, text: 'Enter Text' } };
const theirs = { ...newTextBox(origin('theirs', 'pupil'), { x: 50, y: 300, width: 200, height: 24 }, '#000000'), data: { ...placeholder.data, text: '<p>Mine</p>', rect: { x: 50, y: 300, width: 200, height: 24 } } };

let session: DrawingSessionValue<OverlayAnnotation>;
function Layer() {
  session = useDrawingSession() as unknown as DrawingSessionValue<OverlayAnnotation>;
  const stored = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, PAGE)) as unknown as OverlayAnnotation[];
  const ids = new Set([...stored.map((item) => item.id), ...session.overrides.keys()]);
  const boxes = [...ids].flatMap((id) => session.itemNow(id) ?? []).filter((item) => item.type === 'OverlayText' && item.id !== session.editingTextId);
  if (session.tool !== 'Text') return null;
  return (
    <TextLayer pageNumber={PAGE} width={600} height={800} scale={1} boxes={boxes as unknown as OverlayTextAnnotation[]} canEdit={(item) => item.author === 'me'} userId="me" bookId="book1" />
  );
}

function setUp() {
  const made = readerStore();
  made.store.dispatch(authActions.setUser({ id: 'me', role: 'Student' } as AuthUser));
  made.store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  made.store.dispatch(annotationsActions.setAnnotations([placeholder, theirs]));
  renderWithStore(
    made.store,
    <DrawingSessionProvider>
      <Layer />
    </DrawingSessionProvider>,
  );
  act(() => void made.store.dispatch(annotationsActions.updateCurrentlyDrawing(PAGE)));
  act(() => session.setTool('Text'));
  const saves = () => made.requests.filter((request) => /\/(add|update|delete)\/annotation/.test(request.url)).map((request) => request.url.replace(/.*\/(add|update|delete)\/annotation.*/, '$1'));
  return { ...made, saves };
}

function tap(point: Point) {
  const layer = document.querySelector<HTMLElement>(`[data-text-page="${PAGE}"]`)!;
  const at = { pointerId: 1, pointerType: 'mouse', button: 0, clientX: point.x, clientY: point.y };
  act(() => {
    fireEvent.pointerDown(layer, at);
    fireEvent.pointerUp(layer, at);
  });
}
const editor = () => document.querySelector('[data-text-box-open] [contenteditable="true"]');
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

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

describe('the text layer', () => {
  it('opens a box stored with the old placeholder empty, and closing it untouched deletes it', async () => {
    const { saves } = setUp();
    tap({ x: 100, y: 60 });
    expect(editor()!.textContent).toBe('');
    tap({ x: 400, y: 700 });
    expect(editor()).toBeNull();
    expect(session.itemNow('old')).toBeNull();
    await wait(1500);
    expect(saves()).toEqual(['delete']);
  });

  it('deletes what typing created when everything is deleted again before the box closes', async () => {
    const { saves } = setUp();
    tap({ x: 100, y: 500 });
    const id = session.editingTextId!;
    act(() => typeAtEndOf(editor()!, 'Hi'));
    await wait(1500);
    expect(saves()).toEqual(['add']);
    act(() => clearTextOf(editor()!));
    await wait(1500);
    expect(saves()).toEqual(['add']);
    tap({ x: 400, y: 700 });
    expect(session.itemNow(id)).toBeNull();
    await wait(1500);
    expect(saves()).toEqual(['add', 'delete']);
  });

  it('does nothing for a tap on another person’s box, and the size buttons stop at 36', () => {
    setUp();
    tap({ x: 100, y: 310 });
    expect(editor()).toBeNull();
    expect(session.editingTextId).toBeUndefined();
    // The tap opened nothing and was not a closing tap: a tap on empty paper opens a new box.
    tap({ x: 100, y: 600 });
    expect(editor()).not.toBeNull();
    const larger = screen.getByRole('button', { name: 'Larger text' }) as HTMLButtonElement;
    for (let step = 0; step < 12; step++) act(() => void fireEvent.click(larger));
    expect(screen.getByLabelText('Text size 36')).toBeTruthy();
    expect(larger.disabled).toBe(true);
  });
});
