import { authActions, readerActions, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonAnswer, readerStore, renderWithStore, type ReaderStore } from '../testing/readerStore';
import type { BookmarkSelection } from './bookmarkRecord';
import { ConnectedBookmarkForm } from './ConnectedBookmarkForm';

const documentValue = vi.hoisted(() => ({ current: { location: '5' as string | undefined } }));
vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => documentValue.current }));

const NOW = new Date('2025-03-04T05:06:07.089Z');

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  documentValue.current = { location: '5' };
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function setUp({ user = 'u1', bookId = 'book1', cloudId = 'c1', answer = () => jsonAnswer({ result: {} }) } = {}) {
  const made = readerStore(answer);
  if (user) made.store.dispatch(authActions.setUser({ id: user } as AuthUser));
  made.store.dispatch(readerActions.updateReaderData({ bookId, cloudId }));
  return made;
}

function show(store: ReaderStore, selectionState?: BookmarkSelection, open = true) {
  const onSuccess = vi.fn();
  const onCancel = vi.fn();
  const view = renderWithStore(
    store,
    <ConnectedBookmarkForm open={open} selectionState={selectionState} onSuccess={onSuccess} onCancel={onCancel} />,
  );
  return { onSuccess, onCancel, view };
}

const note = () => screen.getByLabelText('Note') as HTMLTextAreaElement;
const toasts = (store: ReaderStore) => Object.values(store.getState().JobsState.jobs).map((job) => job.description);

async function save() {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
  });
}

describe('the bookmark dialog', () => {
  it('bookmarks the page of the selected text with the text as its note', async () => {
    const { store, requests } = setUp();
    const { onSuccess } = show(store, { selectedText: 'Leaves are green', location: '7' });
    expect(screen.getByRole('dialog', { name: 'Bookmark page 7' })).toBeTruthy();
    expect(screen.getByText('Add a note to find it by, if you like.')).toBeTruthy();
    expect(note().value).toBe('Leaves are green');
    expect(note().placeholder).toBe('Note (optional)');
    expect(note().maxLength).toBe(1000);

    await save();
    expect(requests).toHaveLength(1);
    expect(requests[0].method).toBe('POST');
    expect(requests[0].url).toBe('http://api.test/api/v14/add/bookmark');
    const sent = requests[0].body as Record<string, unknown>;
    const time = NOW.toISOString();
    expect(sent).toEqual({
      id: expect.stringMatching(/^[0-9a-f]{24}$/),
      authorId: 'u1',
      bookId: 'book1',
      cloudIds: ['c1'],
      created: time,
      updated: time,
      clientCreated: time,
      clientUpdated: time,
      deleted: false,
      location: '7',
      text: 'Leaves are green',
      version: '2',
    });
    expect(onSuccess).toHaveBeenCalledTimes(1);
    expect(toasts(store)).toEqual(['Bookmark added on page 7!']);
    expect(store.getState().BookmarksState.bookmarks.map((bookmark) => bookmark.id)).toEqual([sent.id]);
  });

  it("without a selection takes the reader's place, starts with an empty note and keeps what is typed", async () => {
    const { store, requests } = setUp();
    show(store);
    expect(screen.getByRole('dialog', { name: 'Bookmark page 5' })).toBeTruthy();
    expect(note().value).toBe('');
    fireEvent.change(note(), { target: { value: 'Quiz on Friday' } });
    await save();
    expect(requests[0].body).toMatchObject({ location: '5', text: 'Quiz on Friday' });
    expect(toasts(store)).toEqual(['Bookmark added on page 5!']);
  });

  it("labels a selection's place that is no page number by the reader's place", async () => {
    documentValue.current = { location: '12' };
    const { store, requests } = setUp();
    show(store, { selectedText: 'Once', location: 'epubcfi(/6/4!/4/2/1:0)' });
    expect(screen.getByRole('dialog', { name: 'Bookmark page 12' })).toBeTruthy();
    await save();
    expect(requests[0].body).toMatchObject({ location: 'epubcfi(/6/4!/4/2/1:0)' });
  });

  it.each([
    ['no signed-in user', { user: '' }],
    ['no book', { bookId: '' }],
    ['no cloud', { cloudId: '' }],
  ])('with %s sends nothing and closes', async (_, setup) => {
    const { store, requests } = setUp(setup);
    const { onSuccess, onCancel } = show(store, { selectedText: 'x', location: '2' });
    await save();
    expect(requests).toEqual([]);
    expect(toasts(store)).toEqual([]);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('does not call a refused bookmark added', async () => {
    const { store } = setUp({ answer: () => jsonAnswer({ error: 'Not a member of this cloud' }, 400) });
    const { onSuccess } = show(store);
    await save();
    // The dialog closes all the same; the toast says what happened.
    expect(onSuccess).toHaveBeenCalledTimes(1);
    expect(toasts(store)).toEqual(['Bookmark not saved: Not a member of this cloud']);
    expect(store.getState().BookmarksState.bookmarks).toEqual([]);
  });

  it('keeps the selection it had when it opened, though opening clears the live one', async () => {
    const { store, requests } = setUp();
    const { view } = show(store, { selectedText: 'chlorophyll', location: '4' }, false);
    const rerender = (selection: BookmarkSelection | undefined, open: boolean) =>
      view.rerender(
        <ConnectedBookmarkForm open={open} selectionState={selection} onSuccess={vi.fn()} onCancel={vi.fn()} />,
      );
    rerender({ selectedText: 'chlorophyll', location: '4' }, true);
    rerender(undefined, true);
    expect(screen.getByRole('dialog', { name: 'Bookmark page 4' })).toBeTruthy();
    expect(note().value).toBe('chlorophyll');
    await save();
    expect(requests[0].body).toMatchObject({ location: '4', text: 'chlorophyll' });
  });
});
