import { annotationsActions, applicationActions, authActions, readerActions, type AuthUser } from '@quillmere/state';
import { act, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonAnswer, readerStore, renderWithStore, type SentRequest } from '../testing/readerStore';
import { DrawingSessionProvider } from './DrawingSessionProvider';
import { useDrawingSession, type DrawingSessionValue } from './session';

const SAVE_TOAST = "Your drawing isn't saved yet. It stays on the page and we'll keep trying: check your connection.";
const stroke = (x: number) => [
  { x, y: 10 },
  { x: x + 5, y: 12 },
];

let session: DrawingSessionValue;
function Probe() {
  session = useDrawingSession();
  return null;
}

type Answer = (request: SentRequest) => Response;
const ok: Answer = () => jsonAnswer({ result: {} });

function setUp(answer: { current: Answer } = { current: ok }) {
  const made = readerStore((request) => answer.current(request));
  made.store.dispatch(authActions.setUser({ id: 'me' } as AuthUser));
  made.store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  renderWithStore(
    made.store,
    <DrawingSessionProvider>
      <Probe />
    </DrawingSessionProvider>,
  );
  const saves = () => made.requests.filter((request) => /\/(add|update|delete)\/annotation/.test(request.url));
  const toasts = () => Object.values(made.store.getState().JobsState.jobs).map((job) => job.description);
  const draw = (on = true) => act(() => void made.store.dispatch(annotationsActions.updateCurrentlyDrawing(on ? 3 : undefined)));
  return { ...made, saves, toasts, draw, answer };
}

const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const failWith =
  (status: number): Answer =>
  (request) =>
    /annotation/.test(request.url) ? jsonAnswer({ error: 'no' }, status) : jsonAnswer({ result: {} });

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-04T09:00:00.000Z'));
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the drawing session on the store', () => {
  it('is inactive outside drawing mode and starts on Select with nothing selected and the shell links off', async () => {
    const { store, draw } = setUp();
    expect(session.active).toBe(false);
    session.commitStroke(3, stroke(10));
    expect(session.overrides.size).toBe(0);

    store.dispatch(annotationsActions.setSelectedAnnotation('x'));
    draw();
    expect(session).toMatchObject({ active: true, tool: 'Select', canUndo: false });
    expect(store.getState().AnnotationsState.selectedAnnotation).toBeUndefined();
    await wait(0);
    expect(store.getState().ApplicationState.nativeInterceptorStatus).toBe('off');
  });

  it('saves a run of strokes as one create and one update, then shows the store once drawing ends', async () => {
    const { store, draw, saves } = setUp();
    draw();
    act(() => session.commitStroke(3, stroke(10)));
    expect(session.unsaved).toBe(1);
    await wait(999);
    expect(saves()).toHaveLength(0);
    await wait(1);
    act(() => session.commitStroke(3, stroke(20)));
    await wait(1000);
    expect(saves().map((request) => request.method)).toEqual(['POST', 'PUT']);
    const [created] = saves();
    expect(created!.body).toMatchObject({ type: 'Path', authorID: 'me', bookID: 'book1', location: { pageNumber: 3 } });
    expect(session.unsaved).toBe(0);
    expect(session.canUndo).toBe(true);

    act(() => session.done());
    await wait(0);
    const state = store.getState();
    expect(state.AnnotationsState.currentlyDrawing).toBeUndefined();
    expect(state.AnnotationsState.currentTool).toBe('Select');
    expect(state.ApplicationState.nativeInterceptorStatus).toBe('on');
    expect(session.active).toBe(false);
    // Saved, so the page shows the store's copy again.
    expect(session.overrides.size).toBe(0);
    expect(state.AnnotationsState.annotations.map((anno) => anno.type)).toEqual(['Path']);
  });

  it('sends a delete with the stored id when a saved stroke is undone, and done sends at once', async () => {
    const { draw, saves } = setUp();
    draw();
    act(() => session.commitStroke(3, stroke(10)));
    await wait(1000);
    const id = session.itemNow([...session.overrides.keys()][0]!)!.id;
    act(() => session.undo());
    act(() => session.done());
    await wait(0);
    expect(saves().map((request) => [request.method, request.url.includes(`id=${id}`)])).toEqual([
      ['POST', false],
      ['DELETE', true],
    ]);
  });

  it('tells the user once when saving fails, keeps the drawing shown after drawing ends, and saves it on retry', async () => {
    const answer = { current: failWith(503) };
    const { draw, saves, toasts } = setUp(answer);
    draw();
    act(() => session.commitStroke(3, stroke(10)));
    await wait(1000);
    await wait(2000);
    expect(saves()).toHaveLength(2);
    expect(toasts().filter((text) => text === SAVE_TOAST)).toHaveLength(1);
    expect(console.error).toHaveBeenCalledWith('[drawing] save failed', expect.any(String), expect.anything());
    expect(session).toMatchObject({ unsaved: 1, notSaved: 1 });

    act(() => session.done());
    await wait(0);
    expect(session.active).toBe(false);
    expect(session.overrides.size).toBe(1);

    answer.current = ok;
    act(() => session.retrySaves());
    await wait(0);
    expect(session).toMatchObject({ unsaved: 0, notSaved: 0 });
    expect(session.overrides.size).toBe(0);
  });

  it('gives a refused save no keep-trying toast and no retry', async () => {
    const { draw, saves, toasts } = setUp({ current: failWith(403) });
    draw();
    act(() => session.commitStroke(3, stroke(10)));
    await wait(1000);
    await wait(60_000);
    expect(saves()).toHaveLength(1);
    expect(toasts()).not.toContain(SAVE_TOAST);
    expect(session.notSaved).toBe(1);
  });

  it('sends what waits at once when the page is hidden', async () => {
    const { draw, saves } = setUp();
    draw();
    act(() => session.commitStroke(3, stroke(10)));
    act(() => void window.dispatchEvent(new Event('pagehide')));
    await wait(0);
    expect(saves()).toHaveLength(1);
  });
});

describe('the pen on the store', () => {
  it('starts from the saved pen, and a colour or width picked here outlives preferences loaded later', async () => {
    const { store, draw, requests } = setUp();
    const prefs = (stroke: string, strokeWidth: number) =>
      act(() => void store.dispatch(applicationActions.updateApplication({ userPrefs: { annoPrefs: { Path: { stroke, strokeWidth } } } })));
    prefs('#1d4ed8', 8);
    expect(session).toMatchObject({ colour: '#1d4ed8', width: 8 });

    draw();
    act(() => session.setColour('#dc2626'));
    expect(session).toMatchObject({ tool: 'Pen', colour: '#dc2626', width: 8 });
    await wait(0);
    const saved = requests.find((request) => request.url.includes('/update/app_state'));
    expect(JSON.stringify(saved?.body)).toContain('"Path":{"stroke":"#dc2626","strokeWidth":8}');

    prefs('#15803d', 2);
    expect(session).toMatchObject({ colour: '#dc2626', width: 2 });
  });

  it('switches to the pen on a pick, except that a colour keeps the text tool and a width the eraser', () => {
    const { draw } = setUp();
    draw();
    const cases: [DrawingSessionValue['tool'], () => void, DrawingSessionValue['tool']][] = [
      ['Select', () => session.setWidth(2), 'Pen'],
      ['Text', () => session.setColour('#1d4ed8'), 'Text'],
      ['Text', () => session.setWidth(8), 'Pen'],
      ['Eraser', () => session.setWidth(8), 'Eraser'],
      ['Area', () => session.setColour('#000000'), 'Pen'],
    ];
    for (const [from, pick, to] of cases) {
      act(() => session.setTool(from));
      act(pick);
      expect([from, session.tool]).toEqual([from, to]);
    }
  });

  it('keeps a multiple selection empty-to-empty as it was, and a tool change clears it', () => {
    const { draw } = setUp();
    draw();
    const empty = session.multi;
    act(() => session.setMulti([]));
    expect(session.multi).toBe(empty);
    act(() => session.setMulti(['a', 'b']));
    act(() => session.setTool('Pen'));
    expect(session.multi).toEqual([]);
  });
});

describe('selection and keys in drawing mode', () => {
  const path = (id: string, author = 'me') =>
    ({
      id,
      type: 'Path',
      author,
      book: 'book1',
      deleted: false,
      location: { pageNumber: 3 },
      data: { stroke: '#000000', strokeWidth: 4, rect: { x: 0, y: 0, width: 10, height: 10 }, paths: [{ points: [{ x: 1, y: 1 }, { x: 2, y: 2 }] }] },
    }) as never;
  const press = (key: string, extra: KeyboardEventInit = {}, target: EventTarget = document.body) =>
    act(() => void target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra })));

  function withItems() {
    const made = setUp();
    made.store.dispatch(annotationsActions.setAnnotations([path('a'), path('b'), path('c'), path('theirs', 'pupil2')]));
    made.draw();
    const selected = () => made.store.getState().AnnotationsState.selectedAnnotation?.id;
    const select = (id: string) => act(() => void made.store.dispatch(annotationsActions.setSelectedAnnotation(id)));
    return { ...made, selected, select };
  }

  it('lets go of a selected item that is gone or that the user may not edit', () => {
    const { select, selected } = withItems();
    select('a');
    expect(selected()).toBe('a');
    act(() => session.writeExternal('a', null));
    expect(selected()).toBeUndefined();
    act(() => session.undo());
    expect(selected()).toBeUndefined();
    select('theirs');
    expect(selected()).toBeUndefined();
  });

  it('keeps what is left of a multiple selection while two or more remain', () => {
    withItems();
    act(() => session.setMulti(['a', 'b', 'c']));
    act(() => session.writeExternal('c', null));
    expect(session.multi).toEqual(['a', 'b']);
    act(() => session.writeExternal('b', null));
    expect(session.multi).toEqual([]);
  });

  it('answers the palette keys anywhere but in a field, a dialog or a key already handled', () => {
    const { selected, select, store } = withItems();
    const field = document.body.appendChild(document.createElement('input'));
    const dialog = document.body.appendChild(document.createElement('div'));
    dialog.setAttribute('role', 'dialog');
    press('p', {}, field);
    press('e', {}, dialog);
    expect(session.tool).toBe('Select');
    const handled = (event: Event) => event.preventDefault();
    document.body.addEventListener('keydown', handled);
    press('p');
    document.body.removeEventListener('keydown', handled);
    expect(session.tool).toBe('Select');
    press('t');
    expect(session.tool).toBe('Text');
    press('l');
    expect(session.tool).toBe('Lasso');
    press('a');
    expect(session.tool).toBe('Area');
    press('P');
    expect(session.tool).toBe('Pen');

    act(() => session.setTool('Select'));
    select('a');
    press('Delete');
    expect(session.overrides.get('a')).toBeNull();
    expect(selected()).toBeUndefined();
    press('z', { metaKey: true });
    expect(session.overrides.get('a')).toMatchObject({ id: 'a' });
    press('z', { ctrlKey: true, shiftKey: true });
    expect(session.overrides.get('a')).toBeNull();

    // Several selected: one undo step deletes them all.
    act(() => session.setMulti(['b', 'c']));
    press('Backspace');
    expect([session.overrides.get('b'), session.overrides.get('c'), session.multi]).toEqual([null, null, []]);
    press('y', { ctrlKey: true });
    press('z', { ctrlKey: true });
    expect(session.itemNow('b')).not.toBeNull();
    expect(session.itemNow('c')).not.toBeNull();

    press('Escape');
    expect(store.getState().AnnotationsState.currentlyDrawing).toBeUndefined();
    field.remove();
    dialog.remove();
  });
});
