import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { applicationActions, type QuillmereStore } from '@quillmere/state';
import { DrawingSessionProvider } from '../drawing/DrawingSessionProvider';
import { ConnectedTopToolbar } from './ConnectedTopToolbar';
import { openBook, renderInReader, screenWidth, stubLayoutApis, toolbarStore } from '../testing/testReader';

let store: QuillmereStore;

function show(type = 'PDF', location = '1') {
  return renderInReader(
    <MemoryRouter>
      <DrawingSessionProvider>
        <ConnectedTopToolbar />
      </DrawingSessionProvider>
    </MemoryRouter>,
    { store, seed: { type, location } },
  );
}

const app = () => store.getState().ApplicationState;

describe('the connected top toolbar', () => {
  beforeEach(() => {
    stubLayoutApis();
    store = toolbarStore();
    openBook(store, { title: 'Plants', bookOptions: { printable: true } });
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it("opens the notebook and the bookmarks sidebar, print mode and the search, which takes the bar's place", () => {
    screenWidth(1100);
    show();
    expect(screen.getByRole('heading').textContent).toBe('Plants');
    fireEvent.click(screen.getByRole('button', { name: 'Notebook' }));
    expect(app().annotationsSidebarOpen).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Bookmarks' }));
    expect(app().bookmarksSidebarOpen).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Print' }));
    expect(store.getState().ReaderState.readerData.printMode).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Search' }));
    expect(store.getState().SearchState.open).toBe(true);
    expect(screen.getByRole('textbox', { name: 'Search this book' })).toBeTruthy();
    expect(screen.queryByRole('link', { name: 'Back to your clouds' })).toBeNull();
  });

  it('stays out on a wide screen, and comes and goes with the taps on a small one', () => {
    screenWidth(1100);
    show();
    expect(document.querySelector('.top-toolbar')).not.toBeNull();
    cleanup();

    screenWidth(900);
    show();
    expect(document.querySelector('.top-toolbar')).toBeNull();
    act(() => void store.dispatch(applicationActions.toggleToolbars()));
    expect(document.querySelector('.top-toolbar')).not.toBeNull();
  });

  it('offers Draw for a PDF whose reading state is of the current version, in the bar even on a narrow screen', () => {
    const cases: { type: string; version?: string; width: number; offered: boolean }[] = [
      { type: 'PDF', version: '3', width: 1100, offered: true },
      { type: 'PDF', version: '3', width: 500, offered: true },
      { type: 'PDF', version: '2', width: 1100, offered: false },
      { type: 'PDF', width: 1100, offered: false },
      { type: 'EPUB', version: '3', width: 1100, offered: false },
    ];
    store.dispatch(applicationActions.updateApplication({ toolbarsOpen: true }));
    for (const { type, version, width, offered } of cases) {
      screenWidth(width);
      openBook(store, { version });
      show(type);
      expect(!!screen.queryByRole('button', { name: 'Draw' }), JSON.stringify({ type, version, width })).toBe(offered);
      cleanup();
    }
  });

  it('starts drawing on the page shown and ends it again; while drawing, another action ends it first', () => {
    // The bar stays out while drawing only when pinned, on a wide screen.
    screenWidth(1100);
    openBook(store, { version: '3' });
    show('PDF', '4');
    const draw = () => screen.getByRole('button', { name: 'Draw' });
    fireEvent.click(draw());
    expect(store.getState().AnnotationsState.currentlyDrawing).toEqual({ pageNumber: 4 });
    expect(draw().getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(draw());
    expect(store.getState().AnnotationsState.currentlyDrawing).toBeUndefined();

    fireEvent.click(draw());
    fireEvent.click(screen.getByRole('button', { name: 'Notebook' }));
    expect(store.getState().AnnotationsState.currentlyDrawing).toBeUndefined();
    expect(app().annotationsSidebarOpen).toBe(true);
  });
});
