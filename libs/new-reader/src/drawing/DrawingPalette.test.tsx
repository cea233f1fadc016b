import { annotationsActions, authActions, readerActions, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonAnswer, readerStore, renderWithStore, type SentRequest } from '../testing/readerStore';
import { newAreaItem } from './areaRules';
import { DrawButton } from './DrawButton';
import { DrawingPalette } from './DrawingPalette';
import { DrawingSessionProvider } from './DrawingSessionProvider';
import { ALL_TOOLS, OFFERED_TOOLS } from './paletteRules';
import { useDrawingSession, type DrawingSessionValue } from './session';
import { newTextBox } from './textBoxRules';
import { TooltipProvider } from '@quillmere/ui';

let session: DrawingSessionValue;
function Probe() {
  session = useDrawingSession();
  return null;
}

const origin = (id: string) => ({ id, now: '2026-03-04T08:00:00.000Z', userId: 'me', bookId: 'book1', pageNumber: 3 });
const outlined = newAreaItem(origin('area1'), 'Rectangle', { x: 10, y: 10, width: 50, height: 20 }, 'outline', '#60a5fa');
const textBox = newTextBox(origin('text1'), { x: 10, y: 60, width: 120, height: 30 }, '#000000');

type Answer = (request: SentRequest) => Response;

function setUp({ narrow = false, answer = { current: (() => jsonAnswer({ result: {} })) as Answer }, tools = ALL_TOOLS } = {}) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: narrow && query.includes('max-width: 767px'),
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
  const made = readerStore((request) => answer.current(request));
  made.store.dispatch(authActions.setUser({ id: 'me' } as AuthUser));
  made.store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  made.store.dispatch(annotationsActions.setAnnotations([outlined, textBox]));
  renderWithStore(
    made.store,
    <DrawingSessionProvider>
      <Probe />
      <TooltipProvider>
        <DrawButton page={3} />
      </TooltipProvider>
      <DrawingPalette tools={tools} />
    </DrawingSessionProvider>,
  );
  const draw = (on = true) => act(() => void made.store.dispatch(annotationsActions.updateCurrentlyDrawing(on ? 3 : undefined)));
  const select = (id: string | undefined) => act(() => void made.store.dispatch(annotationsActions.setSelectedAnnotation(id)));
  const saves = () => made.requests.filter((request) => /\/(add|update|delete)\/annotation/.test(request.url));
  return { ...made, draw, select, saves, answer };
}

const palette = () => screen.getByRole('toolbar', { name: 'Drawing tools' });
const button = (name: string) => within(palette()).getByRole('button', { name });
const pressed = (name: string) => button(name).getAttribute('aria-pressed');
const names = () => within(palette()).queryAllByRole('button').map((element) => element.getAttribute('aria-label'));
const press = (name: string) => act(() => void fireEvent.click(button(name)));

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-04T09:00:00.000Z'));
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('the drawing palette', () => {
  it('shows only in drawing mode, which Draw starts on the page shown and ends again', () => {
    const { store } = setUp();
    expect(screen.queryByRole('toolbar')).toBeNull();
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Draw' })));
    expect(store.getState().AnnotationsState.currentlyDrawing).toEqual({ pageNumber: 3 });
    expect(screen.getByRole('button', { name: 'Draw' }).getAttribute('aria-pressed')).toBe('true');
    expect(palette()).toBeTruthy();
    press('Done drawing (Esc)');
    expect(store.getState().AnnotationsState.currentlyDrawing).toBeUndefined();
    expect(screen.queryByRole('toolbar')).toBeNull();
  });

  it("offers only the reader's tools, in the column and in the narrow bar", () => {
    const { draw } = setUp({ tools: OFFERED_TOOLS });
    draw();
    expect(names()).toEqual(['Select and move items', 'Select several (L)', 'Pen (P)', 'Eraser for pen ink (E)', 'Text box (T)', 'Area highlight (A)', 'Undo (Ctrl+Z)', 'Redo (Ctrl+Shift+Z)', 'Done drawing (Esc)']);
    cleanup();
    setUp({ tools: OFFERED_TOOLS, narrow: true }).draw();
    expect(names()).toEqual(['Pen (P)', 'Eraser for pen ink (E)', 'Text box (T)', 'Area highlight (A)', 'Pen colour, width and options', 'Undo (Ctrl+Z)', 'Redo (Ctrl+Shift+Z)', 'Done drawing (Esc)']);
  });

  it('gives the tools as toggles back to Select, and Select pressed on Select changes nothing', () => {
    const { draw, select, store } = setUp();
    draw();
    press('Pen (P)');
    expect(session.tool).toBe('Pen');
    expect(pressed('Pen (P)')).toBe('true');
    press('Pen (P)');
    expect(session.tool).toBe('Select');
    press('Select several (L)');
    expect(session.tool).toBe('Lasso');
    press('Select several (L)');
    expect(session.tool).toBe('Select');
    select('area1');
    press('Select and move items');
    expect(store.getState().AnnotationsState.selectedAnnotation?.id).toBe('area1');
  });

  it.each([
    { tool: 'Select', swatches: [], widths: [], hint: 'Tap an item to change or share it.' },
    { tool: 'Pen (P)', swatches: ['Black pen', 'Blue pen', 'Red pen', 'Green pen'], widths: ['Thin line', 'Medium line', 'Thick line'] },
    { tool: 'Eraser for pen ink (E)', swatches: ['Black pen', 'Blue pen', 'Red pen', 'Green pen'], widths: ['Small eraser', 'Medium eraser', 'Large eraser'] },
    { tool: 'Text box (T)', swatches: ['Black text', 'Blue text', 'Red text', 'Green text'], widths: [] },
    { tool: 'Area highlight (A)', swatches: ['Yellow highlight', 'Green highlight', 'Blue highlight', 'Pink highlight'], widths: ['Filled', 'Outline', 'Rectangle', 'Ellipse'] },
  ])('shows the style for $tool', ({ tool, swatches, widths, hint }) => {
    const { draw } = setUp();
    draw();
    if (tool !== 'Select') press(tool);
    const style = within(palette()).queryByRole('group', { name: 'Style' });
    const inStyle = style ? within(style).getAllByRole('button').map((element) => element.getAttribute('aria-label')) : [];
    expect(inStyle).toEqual([...swatches, ...widths]);
    if (hint) expect(within(palette()).getByText(hint)).toBeTruthy();
    else expect(within(palette()).queryByText(/Tap an item/)).toBeNull();
  });

  it('sets the pen from its swatches and widths, and a colour picked with the Eraser out brings the Pen back', () => {
    const { draw } = setUp();
    draw();
    press('Pen (P)');
    expect(pressed('Black pen')).toBe('true');
    expect(pressed('Medium line')).toBe('true');
    press('Red pen');
    press('Thick line');
    expect(session).toMatchObject({ colour: '#dc2626', width: 8 });
    expect(pressed('Red pen')).toBe('true');
    press('Eraser for pen ink (E)');
    press('Small eraser');
    expect(session).toMatchObject({ tool: 'Eraser', width: 2 });
    press('Blue pen');
    expect(session).toMatchObject({ tool: 'Pen', colour: '#1d4ed8' });
  });

  it('restyles the selected item with Select, as one undo step', () => {
    const { draw, select } = setUp();
    draw();
    select('text1');
    expect(within(palette()).queryByRole('button', { name: /line$/ })).toBeNull();
    expect(pressed('Black text')).toBe('true');

    select('area1');
    expect(pressed('Blue highlight')).toBe('true');
    expect(pressed('Outline')).toBe('true');
    press('Pink highlight');
    expect(session.itemNow('area1')?.data).toMatchObject({ stroke: '#db2777', fill: '#00000000', strokeWidth: 4 });
    press('Filled');
    expect(session.itemNow('area1')?.data).toMatchObject({ fill: '#f472b659', stroke: '#00000000', strokeWidth: 0 });
    press('Ellipse');
    expect((session.itemNow('area1') as typeof outlined | null)?.type).toBe('Circle');
    expect(pressed('Ellipse')).toBe('true');
    // The session's own area settings are untouched by restyling an item.
    expect(session).toMatchObject({ areaColour: '#facc15', areaStyle: 'filled', areaShape: 'Rectangle' });

    press('Undo (Ctrl+Z)');
    expect((session.itemNow('area1') as typeof outlined | null)?.type).toBe('Rectangle');
    press('Undo (Ctrl+Z)');
    press('Undo (Ctrl+Z)');
    expect(session.itemNow('area1')).toEqual(outlined);
    expect(button('Undo (Ctrl+Z)').hasAttribute('disabled')).toBe(true);
  });

  it('says whether the drawing is saved, and Try again sends a failed save at once', async () => {
    const failing: Answer = (request) => (/annotation/.test(request.url) ? jsonAnswer({ error: 'down' }, 503) : jsonAnswer({ result: {} }));
    const answer = { current: failing };
    const { draw, saves } = setUp({ answer });
    draw();
    const line = () => palette().querySelector('[data-save-line]')?.textContent;
    const status = () => within(palette()).getByRole('status').textContent;
    expect([line(), status()]).toEqual(['Saved', 'Saved']);

    act(() => session.commitStroke(3, [{ x: 5, y: 5 }, { x: 30, y: 9 }]));
    expect([line(), status()]).toEqual(['Saving…', 'Saving…']);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(line()).toBe('Not savedTry again');
    expect(status()).toBe('Not saved');
    expect(saves()).toHaveLength(1);

    answer.current = () => jsonAnswer({ result: {} });
    press('Try again');
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(saves()).toHaveLength(2);
    expect(line()).toBe('Saved');
  });

  it('keeps one button tabbable, moves with the arrows (wrapping), Home and End, and starts on the first', () => {
    const { draw } = setUp();
    draw();
    const all = () => within(palette()).getAllByRole('button').filter((element) => !element.hasAttribute('disabled'));
    const tabbable = () => all().filter((element) => element.tabIndex === 0);
    expect(document.activeElement).toBe(all()[0]);
    expect(tabbable()).toEqual([all()[0]]);
    const key = (name: string) => act(() => void fireEvent.keyDown(document.activeElement!, { key: name }));
    key('ArrowDown');
    expect(document.activeElement).toBe(all()[1]);
    expect(tabbable()).toEqual([all()[1]]);
    key('ArrowUp');
    key('ArrowLeft');
    expect(document.activeElement).toBe(all().at(-1));
    key('ArrowRight');
    expect(document.activeElement).toBe(all()[0]);
    key('End');
    expect(document.activeElement).toBe(all().at(-1));
    key('Home');
    expect(document.activeElement).toBe(all()[0]);
    // The arrows are the palette's: the document's tool keys do not see them.
    key('e');
    expect(session.tool).toBe('Eraser');
  });
});

describe('the drawing palette on a narrow screen', () => {
  it('has the main row in a bar, the rest in a tray, only a failure shown, and steps aside for a text box', async () => {
    const answer = { current: ((request) => (/annotation/.test(request.url) ? jsonAnswer({ error: 'down' }, 503) : jsonAnswer({ result: {} }))) as Answer };
    const { draw } = setUp({ narrow: true, answer });
    draw();
    expect(names()).toEqual([
      'Pen (P)',
      'Eraser for pen ink (E)',
      'Text box (T)',
      'Area highlight (A)',
      'Pen colour, width and options',
      'Undo (Ctrl+Z)',
      'Redo (Ctrl+Shift+Z)',
      'Done drawing (Esc)',
    ]);
    expect(palette().querySelector('[data-save-line]')).toBeNull();
    expect(within(palette()).getByRole('status').textContent).toBe('Saved');

    press('Pen colour, width and options');
    expect(button('Pen colour, width and options').getAttribute('aria-expanded')).toBe('true');
    const tray = within(palette()).getByRole('group', { name: 'Pen colour, width and options' });
    expect(within(tray).getAllByRole('button').map((element) => element.getAttribute('aria-label'))).toEqual([
      'Select and move items',
      'Select several (L)',
    ]);
    press('Pen (P)');
    expect(within(tray).getAllByRole('button').map((element) => element.getAttribute('aria-label'))).toEqual([
      'Black pen',
      'Blue pen',
      'Red pen',
      'Green pen',
      'Thin line',
      'Medium line',
      'Thick line',
      'Select and move items',
      'Select several (L)',
    ]);

    act(() => session.commitStroke(3, [{ x: 5, y: 5 }, { x: 30, y: 9 }]));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(palette().querySelector('[data-save-line]')?.textContent).toBe('Not savedTry again');

    act(() => session.beginTextEdit('text1'));
    expect(screen.queryByRole('toolbar')).toBeNull();
  });
});
