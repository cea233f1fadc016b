import type { User } from '@quillmere/data';
import { usersActions } from '@quillmere/state';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubLayoutApis } from '../testing/layoutStubs';
import type { ClassNote } from './api';
import { NotesReviewDialog } from './NotesReviewDialog';
import { fakePlatform, note, renderOnPlatform, type FakePlatform } from './notifications.test-helper';
import { notificationsUi, setNotesReviewOpen } from './uiState';

let platform: FakePlatform;
let notes: ClassNote[];

const classNote = (id: string, clouds: string[], fields: Partial<ClassNote> = {}): ClassNote => ({
  id,
  author: 'noor',
  book: 'b1',
  selectedText: `words of ${id}`,
  text: `note ${id}`,
  location: { pageNumber: 3 },
  visibleInClouds: clouds,
  revision: 4,
  ...fields,
});

function Where() {
  const location = useLocation();
  return <output aria-label="Address">{location.pathname + location.search}</output>;
}

beforeEach(() => {
  stubLayoutApis();
  platform = fakePlatform();
  platform.signIn('tara');
  notificationsUi.forUser(undefined);
  notificationsUi.setReviewOpen(false);
  notificationsUi.setPanelOpen(false);
  platform.store.dispatch(usersActions.setUsers([{ id: 'noor', firstName: 'Noor', lastName: 'Haddad' } as User]));
  notes = [classNote('a', ['english']), classNote('b', ['english'], { book: 'b2' }), classNote('c', ['club'])];
  platform.answer('GET /annotations/review', () => ({ body: { result: notes } }));
  platform.feed('token-tara', [note('NoteToReview', { target: { cloudId: 'english', bookId: 'b1', bookTitle: 'Demo Reader', annotationId: 'a' }, actor: { name: 'Noor H.' } })]);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

async function open(cloudId?: string) {
  renderOnPlatform(
    platform,
    <>
      <NotesReviewDialog />
      <Where />
    </>,
  );
  act(() => setNotesReviewOpen(true, cloudId));
  const dialog = await screen.findByRole('dialog');
  await waitFor(() => expect(within(dialog).queryByText('Loading…')).toBeNull());
  return dialog;
}

const row = (dialog: HTMLElement, id: string) => dialog.querySelector<HTMLElement>(`[data-review-note="${id}"]`)!;
const decisions = () => platform.sent.filter((s) => s.method === 'POST' && s.path.includes('/review'));

describe('NotesReviewDialog', () => {
  it('lists a cloud’s notes by book, with the student, page, words and note, until the other clouds are asked for', async () => {
    const dialog = await open('english');
    expect(within(dialog).getByRole('heading', { name: 'Notes to review (2)' })).toBeTruthy();
    expect(within(dialog).getByText('These notes require your approval to be shared with the cloud. Approve them or send feedback.')).toBeTruthy();
    const demo = within(dialog).getByRole('region', { name: 'Demo Reader' });
    expect(within(demo).getByText('Noor H.').textContent).toBe('Noor H. · page 3');
    expect(within(demo).getByText('“words of a”')).toBeTruthy();
    expect(within(demo).getByText('note a')).toBeTruthy();
    // The other book's note has no job to name it or its student.
    expect(within(within(dialog).getByRole('region', { name: 'Untitled book' })).getByText('Noor Haddad')).toBeTruthy();

    fireEvent.click(within(dialog).getByRole('button', { name: 'Show 1 more from your other clouds' }));
    expect(within(dialog).getByRole('heading', { name: 'Notes to review (3)' })).toBeTruthy();
  });

  it('approves a note with the revision shown, then loads the list and the feed again, and the note leaves', async () => {
    const dialog = await open();
    const feedLoads = platform.calls('GET', '/notifications').length;
    platform.answer('POST /annotations/a/review', () => {
      notes = notes.filter((n) => n.id !== 'a');
      return { body: { result: { id: 'a', moderation: { status: 'Approved' } } } };
    });
    fireEvent.click(within(row(dialog, 'a')).getByRole('button', { name: 'Approve' }));
    await waitFor(() => expect(row(dialog, 'a')).toBeNull());
    expect(decisions()[0].body).toMatchObject({ decision: 'approve', expectedRevision: 4 });
    expect(platform.calls('GET', '/annotations/review')).toHaveLength(2);
    await waitFor(() => expect(platform.calls('GET', '/notifications').length).toBeGreaterThan(feedLoads));
  });

  it('sends trimmed feedback, on Enter but not while an input method composes', async () => {
    const dialog = await open();
    platform.answer('POST /annotations/b/review', { body: { result: {} } });
    const b = row(dialog, 'b');
    fireEvent.click(within(b).getByRole('button', { name: 'Send feedback' }));
    const field = within(b).getByRole('textbox', { name: 'Feedback for the student (optional)' });
    expect(field.getAttribute('maxlength')).toBe('300');
    fireEvent.change(field, { target: { value: '  Add the page number.  ' } });
    fireEvent.keyDown(field, { key: 'Enter', isComposing: true });
    fireEvent.keyDown(field, { key: 'Enter', keyCode: 229 });
    expect(decisions()).toHaveLength(0);
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(decisions()).toHaveLength(1));
    expect(decisions()[0].body).toMatchObject({ decision: 'reject', note: 'Add the page number.', expectedRevision: 4 });
    // The list still has it (the fake server did not drop it), so the row says what was done.
    await waitFor(() => expect(within(row(dialog, 'b')).getByRole('status').textContent).toBe('Feedback sent.'));
  });

  it('on a conflict shows the note as the student has it now and decides on its new revision', async () => {
    const dialog = await open();
    platform.answer('POST /annotations/a/review', () => {
      notes = notes.map((n) => (n.id === 'a' ? { ...n, text: 'changed by Noor', revision: 5 } : n));
      return { status: 409, body: { error: 'The note changed' } };
    });
    fireEvent.click(within(row(dialog, 'a')).getByRole('button', { name: 'Approve' }));
    await waitFor(() => expect(within(row(dialog, 'a')).getByRole('status').textContent).toBe('The student changed this note. Read it again, then decide.'));
    expect(within(row(dialog, 'a')).getByText('changed by Noor')).toBeTruthy();

    platform.answer('POST /annotations/a/review', { status: 500, body: {} });
    fireEvent.click(within(row(dialog, 'a')).getByRole('button', { name: 'Approve' }));
    await waitFor(() => expect(within(row(dialog, 'a')).getByRole('status').textContent).toBe('That did not work. Try again.'));
    expect(decisions()[1].body).toMatchObject({ expectedRevision: 5 });
  });

  it('approves all listed notes, fetches the annotations delta and reports the one skipped', async () => {
    const dialog = await open();
    platform.answer('POST /annotations/review-all', { status: 500, body: {} });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Approve all' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Yes' }));
    await waitFor(() => expect(within(dialog).getByText('The notes were not approved. Try again.')).toBeTruthy());
    expect(within(dialog).getByText('Approve all 3?')).toBeTruthy();

    platform.answer('POST /annotations/review-all', { body: { result: { approved: 2, skipped: 1 } } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Yes' }));
    await waitFor(() => expect(within(dialog).getByText('One note changed or was already decided, so it was not approved. Check the list.')).toBeTruthy());
    expect(within(dialog).queryByText('Approve all 3?')).toBeNull();
    const [, sent] = platform.calls('POST', '/annotations/review-all');
    expect(sent.body).toEqual({ ids: ['a', 'b', 'c'], expectedRevisions: { a: 4, b: 4, c: 4 }, decision: 'approve' });
    expect(platform.calls('GET', '/delta/annotations')).toHaveLength(1);
  });

  it('goes to a note in its book, closing the dialog', async () => {
    const dialog = await open();
    fireEvent.click(within(row(dialog, 'a')).getByRole('button', { name: 'See in book' }));
    expect(screen.getByRole('status', { name: 'Address' }).textContent).toBe('/read/english/b1?p=3&note=a');
    expect(notificationsUi.get().reviewOpen).toBe(false);
  });

  it.each([
    ['nothing anywhere', [], undefined, 'Nothing to review.'],
    ['nothing in the cloud opened', [classNote('c', ['club'])], 'english', 'Nothing to review in this cloud.'],
  ])('says so when there is %s', async (_name, waiting, cloudId, text) => {
    notes = waiting;
    const dialog = await open(cloudId);
    expect(within(dialog).getByRole('status').textContent).toBe(text);
    expect(within(dialog).queryByRole('button', { name: 'Approve all' })).toBeNull();
  });

  it('says when the list could not be loaded, and tries again', async () => {
    platform.answer('GET /annotations/review', { status: 503, body: {} });
    const dialog = await open();
    await waitFor(() => expect(within(dialog).getByRole('status').textContent).toContain('The notes to review couldn’t be loaded.'));
    platform.answer('GET /annotations/review', () => ({ body: { result: notes } }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Try again' }));
    await waitFor(() => expect(within(dialog).getByRole('heading', { name: 'Notes to review (3)' })).toBeTruthy());
  });
});
