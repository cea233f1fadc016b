import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubLayoutApis } from '../testing/layoutStubs';
import { NotificationBell } from './NotificationBell';
import { fakePlatform, note, renderOnPlatform, type FakePlatform } from './notifications.test-helper';
import { notificationsUi } from './uiState';
import { useNotifications } from './useNotifications';

let platform: FakePlatform;

beforeEach(() => {
  stubLayoutApis();
  platform = fakePlatform();
  platform.signIn('sam');
  notificationsUi.forUser(undefined);
  notificationsUi.setReviewOpen(false);
  notificationsUi.setPanelOpen(false);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const about = (bookId: string, fields = {}) => ({ target: { cloudId: 'c1', bookId, bookTitle: `Book ${bookId}`, pageNumber: 4, annotationId: 'a1' }, ...fields });

async function openBell(name: RegExp | string = /^Notifications/) {
  fireEvent.click(await screen.findByRole('button', { name }));
  return screen.findByRole('dialog');
}

describe('NotificationBell', () => {
  it('inside a book counts only its news and points to the rest on the clouds page', async () => {
    platform.feed('token-sam', [
      note('NoteComment', { ...about('b1'), actor: { name: 'Noor Haddad' }, summary: { quote: 'roots take up water' } }),
      note('PostReply', about('b1')),
      note('PostReply', about('b2')),
      note('NoteShared', about('b2')),
      note('NoteComment', about('b3')),
    ]);
    renderOnPlatform(platform, <NotificationBell bookId="b1" />);
    const list = await openBell('Notifications (2 new)');
    expect(within(list).getByRole('heading', { name: 'Notifications for this book' })).toBeTruthy();
    expect(within(list).getAllByText('New')).toHaveLength(2);
    expect(within(list).getByRole('link', { name: /Noor Haddad commented on your note/ }).textContent).toContain('“roots take up water” · Book b1 · just now');
    const more = within(list).getByRole('link', { name: '3 more in your other books: see them on your clouds' });
    expect(more.getAttribute('href')).toBe('/');
  });

  it('shows 99+ above 99 on the home page, counted as the server counts', async () => {
    platform.feed('token-sam', { body: { result: { items: [note('PostReply')], activeCount: 150 } } });
    renderOnPlatform(platform, <NotificationBell />);
    const bell = await screen.findByRole('button', { name: 'Notifications (99+ new)' });
    expect(bell.querySelector('[data-bell-count]')?.textContent).toBe('99+');
  });

  it('links a comment to its page, note and comment, leaves a row with nowhere to go unlinked, and opens the review from a job', async () => {
    platform.feed('token-sam', [
      note('PostReply', { ...about('b1'), source: { collection: 'comments', id: 'cm 1' }, actor: { name: 'Leo Park' } }),
      note('NoteShared', { target: { bookId: 'b1' }, actor: { name: 'Tara Teacher' } }),
      note('NoteToReview', { ...about('b1'), groupKey: 'review:c1:b1' }),
      note('NoteToReview', { ...about('b1', { annotationId: 'a2' }), groupKey: 'review:c1:b1' }),
    ]);
    renderOnPlatform(platform, <NotificationBell />);
    const list = await openBell();
    expect(within(list).getByRole('link', { name: /Leo Park replied to you/ }).getAttribute('href')).toBe('/read/c1/b1?p=4&note=a1&comment=cm%201');
    expect(within(list).getByText('Tara Teacher shared a note with you').closest('a, button')).toBeNull();

    fireEvent.click(within(list).getByRole('button', { name: /2 notes to review/ }));
    expect(notificationsUi.get()).toMatchObject({ reviewOpen: true, panelOpen: false });
  });

  it('closes the list when a row is followed', async () => {
    platform.feed('token-sam', [note('NoteComment', about('b1'))]);
    renderOnPlatform(platform, <NotificationBell />);
    const list = await openBell();
    fireEvent.click(within(list).getByRole('link', { name: /commented on your note/ }));
    expect(notificationsUi.get().panelOpen).toBe(false);
  });

  it('keeps rows new while the list is open, though the server now has them seen', async () => {
    const unseen = note('NoteComment', about('b1'));
    platform.feed('token-sam', [unseen]);
    function Reload() {
      const { refresh } = useNotifications();
      return <button onClick={() => void refresh()}>Reload</button>;
    }
    renderOnPlatform(
      platform,
      <>
        <NotificationBell />
        <Reload />
      </>,
    );
    const list = await openBell();
    await waitFor(() => expect(platform.calls('POST', '/notifications/seen')).toHaveLength(1));
    expect(within(list).getByText('New')).toBeTruthy();

    platform.feed('token-sam', [{ ...unseen, seenAt: new Date().toISOString() }]);
    const loads = platform.calls('GET', '/notifications').length;
    fireEvent.click(screen.getByRole('button', { name: 'Reload', hidden: true }));
    await waitFor(() => expect(platform.calls('GET', '/notifications').length).toBe(loads + 1));
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(within(list).getByText('New')).toBeTruthy();

    act(() => notificationsUi.setPanelOpen(false));
    const again = await openBell();
    await waitFor(() => expect(platform.calls('POST', '/notifications/seen')).toHaveLength(2));
    expect(within(again).queryByText('New')).toBeNull();
  });

  it('opened again, shows as new only what the server has not seen, not the copy loaded before', async () => {
    const unseen = note('NoteComment', about('b1'));
    platform.feed('token-sam', [unseen]);
    renderOnPlatform(platform, <NotificationBell />);
    await openBell();
    await waitFor(() => expect(platform.calls('POST', '/notifications/seen')).toHaveLength(1));
    act(() => notificationsUi.setPanelOpen(false));

    platform.feed('token-sam', [{ ...unseen, seenAt: new Date().toISOString() }]);
    const again = await openBell();
    await waitFor(() => expect(platform.calls('POST', '/notifications/seen')).toHaveLength(2));
    expect(within(again).queryByText('New')).toBeNull();
  });

  it.each([
    ['in a book', 'b1', 'Nothing new in this book.'],
    ['on the clouds page', undefined, 'Nothing new.'],
  ])('says when there is nothing, %s', async (_name, bookId, text) => {
    platform.feed('token-sam', [note('PostReply', { ...about('b9'), readAt: 'x', resolvedAt: 'y' })]);
    renderOnPlatform(platform, <NotificationBell bookId={bookId} />);
    const list = await openBell();
    await waitFor(() => expect(within(list).getByRole('status').textContent).toBe(text));
  });

  it('says when the feed could not be loaded, and tries again', async () => {
    platform.feed('token-sam', { status: 502, body: {} });
    renderOnPlatform(platform, <NotificationBell />);
    const list = await openBell();
    await waitFor(() => expect(within(list).getByRole('status').textContent).toContain('Notifications couldn\'t be loaded.'));
    platform.feed('token-sam', [note('PostReply', { actor: { name: 'Leo Park' } })]);
    fireEvent.click(within(list).getByRole('button', { name: 'Try again' }));
    await waitFor(() => expect(within(list).getByText('Leo Park replied to you')).toBeTruthy());
  });

  it('shows names and quotes as text', async () => {
    platform.feed('token-sam', [note('NoteComment', { ...about('b1'), actor: { name: '<img src=x onerror=alert(1)>' }, summary: { quote: '<b>bold</b>' } })]);
    renderOnPlatform(platform, <NotificationBell />);
    const list = await openBell();
    const row = within(list).getByRole('link');
    expect(row.textContent).toContain('<img src=x onerror=alert(1)> commented on your note');
    expect(row.textContent).toContain('“<b>bold</b>”');
    expect(row.querySelector('img, b')).toBeNull();
  });
});
