import type { AuthUser } from '@quillmere/state';
import type { Annotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, authActions, readerActions, useAppSelector } from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { DrawingSessionProvider } from '../drawing/DrawingSessionProvider';
import { useDrawingSession, type DrawingSessionValue } from '../drawing/session';
import { usePendingSelection } from '../items/usePendingSelection';
import { readerStore } from '../testing/readerStore';
import { Notebook } from './Notebook';
import { NotesProvider, useNotes, type NotesValue } from './NotesProvider';
import { PageThreadStrip } from './PageThreadStrip';

afterEach(cleanup);

const ME = 'me';
const base = { book: 'book1', visibleInClouds: [], visibleToCloudAdmins: [], visibleToUsers: [], created: '2026-01-01T00:00:00Z' };
const highlight = { ...base, id: 'line', author: ME, type: 'Text', selectedText: 'leaves make sugar', location: { pageNumber: 2 }, data: { rects: [{ x: 0, y: 40, width: 50, height: 12 }] } };
const item = (id: string, fields: Record<string, unknown> = {}) => ({
  ...base,
  id,
  author: ME,
  type: 'Rectangle',
  version: '3',
  location: { pageNumber: 2 },
  data: { rect: { x: 10, y: 60, width: 40, height: 20 } },
  ...fields,
});

let notes: NotesValue;
let session: DrawingSessionValue;
function Spies() {
  notes = useNotes();
  session = useDrawingSession();
  return null;
}

/** What each drawn page's item layer does with a pending selection. */
function PageLayer({ pageNumber }: { pageNumber: number }) {
  const onPage = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, pageNumber));
  usePendingSelection(pageNumber, onPage);
  return null;
}

/** A book in the current annotation format, and a user whose modules allow drawing, unless told otherwise. */
function setUp(annotations: Record<string, unknown>[], view: 'strip' | 'notebook', { version = '3', permissions = ['WebReader', 'Drawing'] } = {}) {
  const { store } = readerStore();
  store.dispatch(authActions.setUser({ id: ME, permissions } as AuthUser));
  store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1', version }));
  store.dispatch(annotationsActions.setAnnotations(annotations as unknown as Annotation[]));
  const items = annotations.filter((a) => a.type !== 'Text') as unknown as Annotation[];
  render(
    <Provider store={store}>
      <MemoryRouter initialEntries={['/read/c1/book1?p=2']}>
        <DrawingSessionProvider>
          <NotesProvider>
            <Spies />
            <PageLayer pageNumber={2} />
            <PageLayer pageNumber={5} />
            {view === 'strip' ? <PageThreadStrip pageNumber={2} width={600} height={420} side={false} /> : <Notebook open enhanced={items} epub={false} onClose={() => {}} />}
          </NotesProvider>
        </DrawingSessionProvider>
      </MemoryRouter>
    </Provider>,
  );
  const state = () => {
    const now = store.getState();
    return {
      place: now.ReaderState.documentControl,
      drawing: annotationsSelectors.getCurrentlyDrawing(now)?.pageNumber,
      tool: session.tool,
      selected: annotationsSelectors.getSelectedAnnotation(now)?.id,
    };
  };
  return { store, state };
}

/** Lets the page layer's tick after drawing mode starts run. */
const tick = () => act(() => new Promise((resolve) => setTimeout(resolve, 5)));

describe('Show in page', () => {
  it.each([
    { name: 'an item, outside drawing mode', id: 'box', drawingBefore: undefined, drawing: 2 },
    { name: 'an item, while the pen draws on another page', id: 'box', drawingBefore: 5, drawing: 2 },
    { name: 'a highlight', id: 'line', drawingBefore: undefined, drawing: undefined },
    // Drawing is not offered: no drawing module, or a book in an older annotation format.
    { name: 'an item, for a user without drawing', id: 'box', drawingBefore: undefined, drawing: undefined, facts: { permissions: ['WebReader'] } },
    { name: 'an item, in a book of an older format', id: 'box', drawingBefore: undefined, drawing: undefined, facts: { version: '2' } },
  ])('in the strip, $name: moves to its page and selects it, an item in drawing mode with Select where drawing is offered', async ({ id, drawingBefore, drawing, facts }) => {
    const { store, state } = setUp([highlight, item('box')], 'strip', facts);
    if (drawingBefore) {
      act(() => void store.dispatch(annotationsActions.updateCurrentlyDrawing(drawingBefore)));
      act(() => session.setTool('Pen'));
    }
    act(() => notes.openThread(2, id));
    fireEvent.click(screen.getByRole('button', { name: 'Show in page' }));
    await tick();
    expect(state()).toEqual({ place: { type: 'changeLocation', location: 2 }, drawing, tool: 'Select', selected: id });
    expect(session.pendingItem).toBeUndefined();
  });

  it.each([
    { name: 'an item', fields: {}, drawing: 2 },
    { name: 'an older note (version "2")', fields: { version: '2' }, drawing: undefined },
  ])('in the notebook, $name: selected on its page, in drawing mode only for an item', async ({ fields, drawing }) => {
    const { state } = setUp([item('box', fields)], 'notebook');
    fireEvent.click(screen.getByRole('button', { name: /^Area highlight by You, page 2\./ }));
    await tick();
    expect(state()).toEqual({ place: { type: 'changeLocation', location: 2 }, drawing, tool: 'Select', selected: 'box' });
  });

  it('selects an item the store brings after drawing mode has started', async () => {
    const { store, state } = setUp([highlight], 'strip');
    act(() => session.setPendingItem({ pageNumber: 2, id: 'late' }));
    act(() => void store.dispatch(annotationsActions.updateCurrentlyDrawing(2)));
    await tick();
    expect(state().selected).toBeUndefined();
    act(() => void store.dispatch(annotationsActions.setAnnotations([highlight, item('late')] as unknown as Annotation[])));
    expect(state().selected).toBe('late');
  });
});
