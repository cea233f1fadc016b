import type { Annotation, Cloud, Comment, User } from '@quillmere/data';
import {
  annotationsActions,
  applicationActions,
  applicationSelectors,
  authActions,
  cloudsActions,
  commentsActions,
  readerActions,
  readerSelectors,
  usersActions,
  type AuthUser,
} from '@quillmere/state';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { giveElementsSize, jsonAnswer, readerStore, renderWithStore, type SentRequest } from '../testing/readerStore';
import { ConnectedAnnotationSidebar } from './ConnectedAnnotationSidebar';
import { ConnectedAnnotationAddModal, ConnectedAnnotationUpdateModal } from './ConnectedAnnotationModals';
import { EMPTY_SHEET_TEXT } from './AnnotationsSidebar';

const documentType = vi.hoisted(() => ({ value: 'PLAYER' }));
vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => ({ type: documentType.value }) }));
vi.mock('../notifications/useNotifications', () => ({ useRefreshNotifications: () => async () => {} }));

let restoreSize: () => void;
beforeEach(() => {
  documentType.value = 'PLAYER';
  restoreSize = giveElementsSize({ viewport: 800, row: 140 });
});
afterEach(() => {
  cleanup();
  restoreSize();
});

const ME = 'me';
const note = (id: string, author: string, fields: Partial<Annotation> = {}) =>
  ({
    id,
    author,
    book: 'book1',
    type: 'Text',
    bookType: 'MEDIA',
    version: '2',
    location: { pageNumber: 1 },
    text: `Note ${id}`,
    selectedText: '',
    color: '#fff100',
    updated: new Date(Date.now() - 3 * 60 * 60 * 1000).toISOString(),
    visibleInClouds: [],
    visibleToUsers: [],
    visibleToCloudAdmins: [],
    options: {},
    ...fields,
  }) as unknown as Annotation;

function setUp({ annotations = [note('n1', ME), note('n2', 'u2', { visibleInClouds: ['c1'] })], comments = [] as Comment[], role = 'Student' } = {}) {
  // Opening the sheet loads the comments again: the platform answers with the same ones.
  const { store, requests } = readerStore((request) => jsonAnswer({ result: request.url.includes('get/all') ? { comments } : {} }));
  store.dispatch(authActions.setUser({ id: ME, role, firstName: 'Mia', lastName: 'Moss' } as AuthUser));
  store.dispatch(
    usersActions.setUsers([
      { id: ME, firstName: 'Mia', lastName: 'Moss', email: 'mia@school.test' },
      { id: 'u2', firstName: 'Noor', lastName: 'Haddad', email: 'noor@school.test' },
    ] as User[]),
  );
  store.dispatch(cloudsActions.setClouds([{ id: 'c1', name: 'Year 9 Science', institution: 'Demo School', books: ['book1'], members: [ME, 'u2'], admins: [] } as unknown as Cloud]));
  store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  store.dispatch(annotationsActions.setAnnotations(annotations));
  store.dispatch(commentsActions.setComments(comments));
  store.dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: true }));
  renderWithStore(
    store,
    <>
      <ConnectedAnnotationSidebar />
      <ConnectedAnnotationAddModal />
      <ConnectedAnnotationUpdateModal />
    </>,
  );
  const sheet = () => screen.getByRole('dialog', { name: 'Annotations' });
  const card = (id: string) => sheet().querySelector<HTMLElement>(`[data-annotation-id="${id}"]`)!;
  // Saves only: the view state and the loads (comments load each time the sheet opens) are left out.
  const sent = (method: string) => requests.filter((request: SentRequest) => request.method === method && !/app_state|get\/all/.test(request.url));
  return { store, requests, sheet, card, sent };
}

describe('the media-book sheet', () => {
  it('lists each note on a card, leaves the publisher’s out, and names an empty list', () => {
    const { sheet, card } = setUp({
      annotations: [note('n1', ME), note('n2', 'u2', { visibleInClouds: ['c1'], visibleToUsers: ['x', 'y'] }), note('pub', 'u2', { options: { type: 'Publisher' } } as Partial<Annotation>)],
    });
    const theirs = within(card('n2'));
    expect(theirs.getByText('Noor Haddad')).toBeTruthy();
    expect(theirs.getByText('3 hours ago')).toBeTruthy();
    expect(theirs.getByText('Page: 1')).toBeTruthy();
    expect(theirs.getByText('Note n2')).toBeTruthy();
    expect(theirs.getByLabelText('Shared')).toBeTruthy();
    expect(card('n2').textContent).toContain('2');
    expect(within(card('n1')).getByLabelText('Private')).toBeTruthy();
    expect(card('pub')).toBeNull();
    // Only the author edits; the other's card offers neither Edit nor Delete.
    expect(within(card('n1')).queryByRole('button', { name: 'Edit annotation' })).toBeTruthy();
    expect(theirs.queryByRole('button', { name: 'Edit annotation' })).toBeNull();
    expect(theirs.queryByRole('button', { name: 'Delete annotation' })).toBeNull();
    expect(within(sheet()).getByRole('button', { name: /Create Annotation/ })).toBeTruthy();
  });

  it('lists nothing on an image book and offers no Create', () => {
    documentType.value = 'IMAGE';
    const { sheet } = setUp();
    expect(within(sheet()).getByRole('status').textContent).toBe(EMPTY_SHEET_TEXT);
    expect(within(sheet()).queryByRole('button', { name: /Create Annotation/ })).toBeNull();
  });

  it('creates a note with no selection on page 1, private unless shared, and closes the dialog once saved', async () => {
    const { sheet, sent, store } = setUp({ annotations: [] });
    fireEvent.click(within(sheet()).getByRole('button', { name: /Create Annotation/ }));
    const dialog = await screen.findByRole('dialog', { name: 'Add Annotation' });
    const add = within(dialog).getByRole('button', { name: 'Add' }) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText('Note'), { target: { value: 'The second movement starts here' } });
    expect(add.disabled).toBe(false);
    fireEvent.click(add);
    await waitFor(() => expect(sent('POST')).toHaveLength(1));
    const body = JSON.stringify(sent('POST')[0].body);
    for (const part of ['"text":"The second movement starts here"', '"color":"#fff100"', '"pageNumber":1', '"bookType":"MEDIA"', '"type":"Text"', '"visibleInClouds":[]', '"visibleToUsers":[]']) {
      expect(body).toContain(part);
    }
    await waitFor(() => expect(applicationSelectors.getApplication(store.getState()).annotationAddModalOpen).toBe(false));
  });

  it('asks before a changed note is thrown away, and keeps a note over 4000 characters from being sent', async () => {
    const { sheet, sent } = setUp({ annotations: [] });
    fireEvent.click(within(sheet()).getByRole('button', { name: /Create Annotation/ }));
    const dialog = await screen.findByRole('dialog', { name: 'Add Annotation' });
    fireEvent.change(within(dialog).getByLabelText('Note'), { target: { value: 'x'.repeat(4001) } });
    fireEvent.blur(within(dialog).getByLabelText('Note'));
    expect(within(dialog).getByText('Note must be at most 4000 characters')).toBeTruthy();
    expect((within(dialog).getByRole('button', { name: 'Add' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    const ask = await screen.findByRole('alertdialog', { name: 'Cancel Annotation' });
    expect(ask.textContent).toContain('Your progress will be lost if you cancel, are you sure?');
    fireEvent.click(within(ask).getByRole('button', { name: 'Discard' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Add Annotation' })).toBeNull());
    expect(sent('POST')).toHaveLength(0);
  });
});

describe('editing and deleting from a card', () => {
  it('updates a shared note; emptying both sharing lists asks, and Confirm makes it private', async () => {
    const { card, sent } = setUp({ annotations: [note('n1', ME, { visibleInClouds: ['c1'], color: '#0693E3' })] });
    fireEvent.click(within(card('n1')).getByRole('button', { name: 'Edit annotation' }));
    const dialog = await screen.findByRole('dialog', { name: 'Update Annotation' });
    expect((within(dialog).getByLabelText('Note') as HTMLTextAreaElement).value).toBe('Note n1');
    expect(within(dialog).getByRole('button', { name: 'Shared' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Clouds (1)' }));
    const picker = await screen.findByLabelText('Share with Clouds');
    fireEvent.click(within(picker).getByRole('checkbox', { name: /Year 9 Science/ }));

    const ask = await screen.findByRole('alertdialog', { name: 'Confirm visibility change' });
    // Cancel puts the cloud back; asking again and confirming leaves the note private.
    fireEvent.click(within(ask).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(within(dialog).getByRole('button', { name: 'Clouds (1)' })).toBeTruthy());
    if (!screen.queryByLabelText('Share with Clouds')) fireEvent.click(within(dialog).getByRole('button', { name: 'Clouds (1)' }));
    fireEvent.click(within(await screen.findByLabelText('Share with Clouds')).getByRole('checkbox', { name: /Year 9 Science/ }));
    fireEvent.click(within(await screen.findByRole('alertdialog', { name: 'Confirm visibility change' })).getByRole('button', { name: 'Confirm' }));
    await waitFor(() => expect(within(dialog).getByRole('button', { name: 'Private' })).toBeTruthy());

    fireEvent.change(within(dialog).getByLabelText('Note'), { target: { value: 'Only for me now' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Update' }));
    await waitFor(() => expect(sent('PUT')).toHaveLength(1));
    const body = JSON.stringify(sent('PUT')[0].body);
    for (const part of ['"text":"Only for me now"', '"color":"#0693E3"', '"visibleInClouds":[]', '"visibleToUsers":[]']) expect(body).toContain(part);
    // Four dialogs open and close on the way: more than the usual time on a loaded machine.
  }, 15_000);

  it('deletes only after the question is answered with Delete', async () => {
    const { card, sent, requests } = setUp();
    fireEvent.click(within(card('n1')).getByRole('button', { name: 'Delete annotation' }));
    const ask = await screen.findByRole('alertdialog', { name: 'Delete Annotation' });
    expect(ask.textContent).toContain('Are you sure you want to delete this annotation?');
    fireEvent.click(within(ask).getByRole('button', { name: 'Cancel' }));
    expect(sent('DELETE')).toHaveLength(0);
    fireEvent.click(within(card('n1')).getByRole('button', { name: 'Delete annotation' }));
    fireEvent.click(within(await screen.findByRole('alertdialog', { name: 'Delete Annotation' })).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(requests.filter((r) => !/app_state|get\/all/.test(r.url)).map((r) => `${r.method} ${r.url}`)).toEqual([expect.stringMatching(/n1/)]));
  });
});

describe('comments on a card', () => {
  const comment = (id: string, authorId: string, text: string) =>
    ({ id, subjectId: 'n2', subjectType: 'Annotation', authorId, text, created: `2026-01-0${id.length}T00:00:00Z`, updated: new Date().toISOString(), deleted: false }) as unknown as Comment;

  it('sends no blank comment, adds a written one, and lets the user change only their own', async () => {
    const { card, sent } = setUp({ comments: [comment('c1', 'u2', 'Nice find'), comment('c22', ME, 'Thanks')] });
    fireEvent.click(within(card('n2')).getByRole('button', { name: 'Comments (2)' }));
    const field = await within(card('n2')).findByPlaceholderText('Write a comment...');
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(sent('POST')).toHaveLength(0);

    fireEvent.change(field, { target: { value: 'Where is the key change?' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(sent('POST')).toHaveLength(1));
    expect(JSON.stringify(sent('POST')[0].body)).toContain('Where is the key change?');

    const theirs = card('n2').querySelector<HTMLElement>('[data-comment-id="c1"]')!;
    const mine = card('n2').querySelector<HTMLElement>('[data-comment-id="c22"]')!;
    expect(within(theirs).queryByRole('button', { name: 'Edit comment' })).toBeNull();
    fireEvent.click(within(mine).getByRole('button', { name: 'Edit comment' }));
    fireEvent.change(within(mine).getByLabelText('Edit the comment'), { target: { value: 'Thanks a lot' } });
    fireEvent.click(within(mine).getByRole('button', { name: 'Submit' }));
    await waitFor(() => expect(sent('PUT')).toHaveLength(1));
    expect(JSON.stringify(sent('PUT')[0].body)).toContain('Thanks a lot');
  });
});

describe('the filter sheet', () => {
  const open = (sheet: () => HTMLElement) => {
    fireEvent.click(within(sheet()).getByRole('button', { name: 'Show Annotation Filters' }));
    return screen.getByRole('dialog', { name: 'Annotation Filters' });
  };
  const saved = (store: ReturnType<typeof setUp>['store']) => readerSelectors.getViewState(store.getState());

  it('saves "All Annotations" when every type and every known user is chosen, and filters otherwise', async () => {
    const { sheet, store, card } = setUp();
    let filters = open(sheet);
    expect(within(filters).queryByRole('button', { name: 'Apply Changes' })).toBeNull();
    // Noor off, then on again: everything is chosen once more.
    const noor = within(filters).getByRole('switch', { name: 'Noor Haddad (noor@school.test)' });
    fireEvent.click(noor);
    fireEvent.click(noor);
    fireEvent.click(within(filters).getByRole('button', { name: 'Apply Changes' }));
    await waitFor(() => expect(saved(store)?.annotationFilter).toBe('All Annotations|Path|Rectangle|OverlayText|Circle|HTML|Media|Image|Text'));
    expect([...(saved(store)?.annotationFilterUsers ?? [])].sort()).toEqual([ME, 'u2']);

    filters = open(sheet);
    fireEvent.mouseDown(within(filters).getByRole('tab', { name: 'Types' }));
    fireEvent.click(within(filters).getByRole('tab', { name: 'Types' }));
    fireEvent.click(await within(filters).findByRole('switch', { name: 'Text' }));
    fireEvent.click(within(filters).getByRole('button', { name: 'Apply Changes' }));
    await waitFor(() => expect(saved(store)?.annotationFilter).toBe('Filtering Annotations|Path|Rectangle|OverlayText|Circle|HTML|Media|Image'));
    // Text notes are filtered out of the list, and the filter button shows the filter is on.
    await waitFor(() => expect(card('n1')).toBeNull());
    expect(within(sheet()).getByRole('button', { name: 'Show Annotation Filters' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('says when there are no users to filter by', () => {
    const { sheet, store } = setUp();
    act(() => {
      store.dispatch(usersActions.setUsers([]));
    });
    const filters = open(sheet);
    expect(within(filters).getByText('There are no users available')).toBeTruthy();
  });
});
