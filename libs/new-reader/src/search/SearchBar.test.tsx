import type { ReactNode } from 'react';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { configureStore } from '@reduxjs/toolkit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { findStates, type FindController } from '@quillmere/data';
import { searchActions, searchReducer, type SearchStateT } from '@quillmere/state';
import { SearchBar } from './SearchBar';
import { SEARCH_DELAY } from './SearchControls';
import { stubLayoutApis } from '../testing/layoutStubs';

const initialSearchState = searchReducer(undefined, { type: 'init' });

function fakeController(counts: Partial<Pick<FindController, 'findState' | 'currentMatchCount' | 'totalMatchCount'>> = {}): FindController {
  return {
    findState: undefined,
    currentMatchCount: 0,
    totalMatchCount: 0,
    ...counts,
    find: vi.fn(),
    findNext: vi.fn(),
    findPrevious: vi.fn(),
    reset: vi.fn(),
  };
}

// The reader's context as the open viewer leaves it: the document's type and its find controller.
const context = vi.hoisted(() => ({ value: {} as { type?: string; findController?: FindController } }));
vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => context.value }));

function show({ search = {}, type = 'PDF', controller }: { search?: Partial<SearchStateT>; type?: string; controller?: FindController | null } = {}) {
  const store = configureStore({ reducer: { SearchState: searchReducer }, preloadedState: { SearchState: { ...initialSearchState, open: true, ...search } } });
  const tree = (findController?: FindController): ReactNode => {
    context.value = { type, findController };
    return (
      <Provider store={store}>
        <SearchBar />
      </Provider>
    );
  };
  const given = controller === undefined ? fakeController() : (controller ?? undefined);
  const view = render(tree(given));
  return { store, controller: given as FindController, field: () => screen.getByRole('textbox', { name: 'Search this book' }), rerender: (c?: FindController) => view.rerender(tree(c)) };
}

const typeInto = (field: HTMLElement, text: string) => fireEvent.change(field, { target: { value: text } });
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

function openOptions() {
  act(() => void fireEvent.keyDown(button('Search options'), { key: 'Enter' }));
  return screen.getByRole('menu');
}
const option = (name: string) => screen.getByRole('menuitemcheckbox', { name });

describe('SearchBar', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    stubLayoutApis();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('shows nothing while the search is closed', () => {
    show({ search: { open: false } });
    expect(screen.queryByRole('search')).toBeNull();
  });

  it('focuses and selects the field on open and runs a kept query again at once', () => {
    const { field, controller } = show({ search: { query: 'chlorophyll', caseSensitive: true } });
    expect(document.activeElement).toBe(field());
    const input = field() as HTMLInputElement;
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 'chlorophyll'.length]);
    expect(controller.find).toHaveBeenCalledExactlyOnceWith({ query: 'chlorophyll', caseSensitive: true, highlightAll: false, phraseSearch: true });
  });

  it('waits for the find controller before the first search', () => {
    const { controller, rerender } = show({ search: { query: 'leaf' }, controller: null });
    const late = fakeController();
    expect(controller).toBeUndefined();
    act(() => rerender(late));
    expect(late.find).toHaveBeenCalledExactlyOnceWith(expect.objectContaining({ query: 'leaf' }));
  });

  it('stores the query and searches once, 200 ms after the last change of the query or an option', () => {
    const { field, controller, store } = show();
    typeInto(field(), 'l');
    act(() => void vi.advanceTimersByTime(SEARCH_DELAY - 50));
    typeInto(field(), 'le');
    act(() => void vi.advanceTimersByTime(SEARCH_DELAY - 50));
    typeInto(field(), 'leaf');
    expect(store.getState().SearchState.query).toBe('leaf');
    act(() => void vi.advanceTimersByTime(SEARCH_DELAY - 1));
    expect(controller.find).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(controller.find).toHaveBeenCalledExactlyOnceWith({ query: 'leaf', caseSensitive: false, highlightAll: false, phraseSearch: true });

    openOptions();
    act(() => void fireEvent.click(option('Match case')));
    act(() => void fireEvent.click(option('Whole phrase (off: any of the words)')));
    // The menu stays open for the next option.
    act(() => void fireEvent.click(option('Highlight all')));
    expect(store.getState().SearchState).toMatchObject({ caseSensitive: true, phraseSearch: false, highlightAll: true });
    expect(controller.find).toHaveBeenCalledTimes(1);
    act(() => void vi.advanceTimersByTime(SEARCH_DELAY));
    expect(controller.find).toHaveBeenCalledTimes(2);
    expect(controller.find).toHaveBeenLastCalledWith({ query: 'leaf', caseSensitive: true, highlightAll: true, phraseSearch: false });
  });

  it('offers highlight-all and whole-phrase only for a PDF', () => {
    show({ type: 'EPUB' });
    openOptions();
    expect(screen.getAllByRole('menuitemcheckbox').map((item) => item.textContent)).toEqual(['Match case']);
  });

  it('steps with Enter and Shift+Enter, and Enter during the wait searches the typed query at once', () => {
    const { field, controller } = show({ search: { query: 'leaf' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    fireEvent.keyDown(field(), { key: 'Enter', shiftKey: true });
    expect(controller.findNext).toHaveBeenCalledTimes(1);
    expect(controller.findPrevious).toHaveBeenCalledTimes(1);

    typeInto(field(), 'leaves');
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(controller.findNext).toHaveBeenCalledTimes(1);
    expect(controller.find).toHaveBeenLastCalledWith(expect.objectContaining({ query: 'leaves' }));
    act(() => void vi.advanceTimersByTime(SEARCH_DELAY * 2));
    expect(controller.find).toHaveBeenCalledTimes(2);
  });

  it('enables the match buttons only when there are matches, and shows the counter', () => {
    const none = show({ search: { query: 'leaf' }, controller: fakeController({ findState: findStates.NOT_FOUND }) });
    expect(button('Previous match (Shift+Enter)').disabled).toBe(true);
    expect(button('Next match (Enter)').disabled).toBe(true);
    expect(screen.getByTestId('search-match-status').textContent).toBe('No matches');

    const found = fakeController({ findState: findStates.FOUND, currentMatchCount: 2, totalMatchCount: 3 });
    act(() => none.rerender(found));
    expect(screen.getByTestId('search-match-status').textContent).toBe('2 of 3');
    fireEvent.click(button('Next match (Enter)'));
    fireEvent.click(button('Previous match (Shift+Enter)'));
    expect(found.findNext).toHaveBeenCalledTimes(1);
    expect(found.findPrevious).toHaveBeenCalledTimes(1);

    act(() => none.rerender(fakeController({ findState: findStates.PENDING, totalMatchCount: 3 })));
    expect(screen.getByRole('status', { name: 'Searching' })).toBeTruthy();
  });

  it.each([
    ['Escape in the field', () => fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Escape' })],
    ['the close button', () => fireEvent.click(button('Close search (Esc)'))],
  ])('closing with %s resets the controller and the whole search state', (_name, close) => {
    const { field, controller, store } = show({ search: { query: 'leaf', caseSensitive: true, highlightAll: true, phraseSearch: false } });
    typeInto(field(), 'leaves');
    act(() => void close());
    expect(controller.reset).toHaveBeenCalledTimes(1);
    expect(store.getState().SearchState).toEqual(initialSearchState);
    expect(screen.queryByRole('search')).toBeNull();
    // The search waiting for its debounce does not go out after the close.
    act(() => void vi.advanceTimersByTime(SEARCH_DELAY));
    expect(controller.find).toHaveBeenCalledTimes(1);
  });

  it('leaves the search open when Escape closes the options menu', () => {
    const { store, controller } = show({ search: { query: 'leaf' } });
    openOptions();
    act(() => void fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' }));
    expect(store.getState().SearchState.open).toBe(true);
    expect(controller.reset).not.toHaveBeenCalled();
  });

  it('reopening after a close starts from the cleared state', () => {
    const { store, field } = show({ search: { query: 'leaf' } });
    fireEvent.keyDown(field(), { key: 'Escape' });
    act(() => void store.dispatch(searchActions.setOpen(true)));
    expect((field() as HTMLInputElement).value).toBe('');
  });
});
