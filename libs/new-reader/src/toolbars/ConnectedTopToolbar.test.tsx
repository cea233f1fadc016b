import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { applicationActions, type QuillmereStore } from '@quillmere/state';
import { ConnectedTopToolbar } from './ConnectedTopToolbar';
import { openBook, renderInReader, screenWidth, stubLayoutApis, toolbarStore } from '../testing/testReader';

let store: QuillmereStore;

function show(type = 'PDF') {
  return renderInReader(
    <MemoryRouter>
      <ConnectedTopToolbar />
    </MemoryRouter>,
    { store, seed: { type } },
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
});
