import type { Annotation, Comment, User } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  applicationSelectors,
  authActions,
  commentsActions,
  readerActions,
  readerSelectors,
  usersActions,
  type AuthUser,
} from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { Provider } from 'react-redux';
import { afterEach, describe, expect, it } from 'vitest';
import { readerStore } from '../testing/readerStore';
import { Notebook } from './Notebook';
import { NotesProvider, useNotes, type NotesValue } from './NotesProvider';
import { SHARED_MARK } from './who';

afterEach(cleanup);

const highlight = (id: string, author: string, page: number, y: number, fields: Record<string, unknown> = {}) =>
  ({ id, author, book: 'book1', type: 'Text', location: { pageNumber: page }, data: { rects: [{ x: 10, y, width: 50, height: 12 }] }, ...fields }) as unknown as Annotation;
const comment = (id: string, subjectId: string, text: string) =>
  ({ id, subjectId, subjectType: 'Annotation', authorId: 'u2', text, created: '2026-01-01T00:00:00Z' }) as unknown as Comment;

let notes: NotesValue;
function NotesSpy() {
  notes = useNotes();
  return null;
}

function setUp() {
  const { store } = readerStore();
  store.dispatch(authActions.setUser({ id: 'me' } as AuthUser));
  store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  store.dispatch(usersActions.setUsers([{ id: 'u2', firstName: 'Noor', lastName: 'Haddad' } as User]));
  store.dispatch(
    annotationsActions.setAnnotations([
      highlight('low', 'me', 2, 300, { selectedText: 'roots take up water' }),
      highlight('high', 'u2', 2, 40, { selectedText: 'leaves make sugar', text: 'Look at this one' }),
      highlight('first', 'me', 1, 500, { selectedText: 'the opening line' }),
    ]),
  );
  store.dispatch(commentsActions.setComments([comment('c1', 'low', 'Why water?'), comment('c2', 'low', 'Capillaries')]));
  store.dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: true, toolbarsOpen: true }));
  const onClose = () => store.dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false }));
  render(
    <Provider store={store}>
      <NotesProvider>
        <Notebook open enhanced={[]} epub={false} onClose={onClose} />
        <NotesSpy />
      </NotesProvider>
    </Provider>,
  );
  const rows = () => screen.queryAllByRole('button').filter((b) => b.hasAttribute('data-notebook-entry')).map((b) => b.getAttribute('data-notebook-entry'));
  return { store, rows };
}

describe('Notebook', () => {
  it('lists highlights by page and down the page, with their counts and authors', () => {
    const { rows } = setUp();
    expect(rows()).toEqual(['first', 'high', 'low']);
    const page2 = screen.getByRole('region', { name: 'Page 2' });
    expect(within(page2).getByText('Noor Haddad').parentElement?.textContent).toBe('Noor Haddad Look at this one');
    expect(within(page2).getByText('2 comments')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Mine (2)' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Shared with me (1)' })).toBeTruthy();
  });

  it.each([
    ['a comment’s words', 'capillaries', ['low']],
    ['an author’s name, in any case', 'NOOR', ['high']],
    ['every word, wherever it occurs', 'water why', ['low']],
    ['words that are nowhere', 'photosynthesis', []],
  ])('searches %s', (_what, query, listed) => {
    const { rows } = setUp();
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search notes and comments' }), { target: { value: query } });
    expect(rows()).toEqual(listed);
    if (listed.length === 0) expect(screen.getByRole('status').textContent).toBe('Nothing matches your search.');
  });

  it('filters only the list until "Apply to pages" is on, then saves the filter for the pages too', async () => {
    const { store, rows } = setUp();
    const saved = () => readerSelectors.getViewState(store.getState()).annotationFilterUsers;
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Mine (2)' })));
    expect(rows()).toEqual(['high']);
    expect(saved()).toBeUndefined();
    await act(async () => fireEvent.click(screen.getByRole('switch', { name: 'Apply this filter to the pages' })));
    expect(saved()).toEqual([SHARED_MARK, 'u2']);
    expect(annotationsSelectors.getAnnotationFilters(store.getState())?.users).toEqual([SHARED_MARK, 'u2']);
    await act(async () => fireEvent.click(screen.getByRole('switch', { name: 'Apply this filter to the pages' })));
    expect(saved()).toEqual(['me', 'u2']);
  });

  it('moves to a chosen highlight’s page, opens it in the page’s thread strip and closes the sheet and the toolbars', () => {
    const { store } = setUp();
    fireEvent.click(screen.getByText('“leaves make sugar”'));
    const state = store.getState();
    expect(readerSelectors.getReaderData(state) && state.ReaderState.documentControl).toEqual({ type: 'changeLocation', location: 2 });
    expect(notes.thread).toEqual({ pageNumber: 2, annotationId: 'high' });
    // The strip shows it: no card opens over it.
    expect(annotationsSelectors.getSelectedAnnotation(state)).toBeUndefined();
    expect(applicationSelectors.getApplication(state)).toMatchObject({ annotationsSidebarOpen: false, toolbarsOpen: false });
  });
});
