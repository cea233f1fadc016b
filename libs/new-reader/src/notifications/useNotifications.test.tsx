import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakePlatform, note, queryClient, withPlatform, type FakePlatform } from './notifications.test-helper';
import { notificationsUi } from './uiState';
import { POLL_MS, useNotifications, useReadNotificationsFor } from './useNotifications';

let platform: FakePlatform;

beforeEach(() => {
  platform = fakePlatform();
  platform.signIn('teacher');
  notificationsUi.forUser(undefined);
  notificationsUi.setReviewOpen(false);
  notificationsUi.setPanelOpen(false);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const feedCalls = () => platform.calls('GET', '/notifications').length;

function twoUsers() {
  const client = queryClient();
  const wrapper = ({ children }: { children: ReactNode }) => withPlatform(platform, children, client);
  const first = renderHook(() => useNotifications(), { wrapper });
  const second = renderHook(() => useNotifications(), { wrapper });
  return { first, second, client };
}

describe('useNotifications', () => {
  it('shares one feed and one poll among its users, and polls only while the window has focus', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const focus = vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    platform.feed('token-teacher', [note('PostReply')]);
    const { first, second } = twoUsers();
    await waitFor(() => expect(first.result.current.items).toHaveLength(1));
    expect(second.result.current.items).toHaveLength(1);
    expect(feedCalls()).toBe(1);

    await act(() => vi.advanceTimersByTimeAsync(POLL_MS));
    expect(feedCalls()).toBe(2);

    focus.mockReturnValue(false);
    await act(() => vi.advanceTimersByTimeAsync(3 * POLL_MS));
    expect(feedCalls()).toBe(2);

    // Back in the window after more than ten seconds: the feed is no longer fresh.
    focus.mockReturnValue(true);
    await act(async () => void window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(feedCalls()).toBe(3));

    first.unmount();
    second.unmount();
    await act(() => vi.advanceTimersByTimeAsync(2 * POLL_MS));
    expect(feedCalls()).toBe(3);
  });

  it('shows the next user on the same window only their own feed, with the list and dialog closed', async () => {
    platform.feed('token-teacher', [note('NoteToReview', { id: 'theirs' })]);
    platform.feed('token-student', [note('NoteSentBack', { id: 'mine' })]);
    const { first } = twoUsers();
    await waitFor(() => expect(first.result.current.items.map((item) => item.id)).toEqual(['theirs']));
    act(() => first.result.current.setReviewOpen(true, 'c1'));

    act(() => platform.signIn('student'));
    await waitFor(() => expect(first.result.current.items.map((item) => item.id)).toEqual(['mine']));
    expect(first.result.current.reviewOpen).toBe(false);
    expect(first.result.current.reviewCloudId).toBeUndefined();
  });

  it('opening the list loads the feed afresh and then tells the server it was seen, for the book', async () => {
    const { first } = twoUsers();
    await waitFor(() => expect(feedCalls()).toBe(1));
    act(() => first.result.current.setPanelOpen(true, 'book1'));
    expect(first.result.current.panelOpen).toBe(true);
    await waitFor(() => expect(platform.calls('POST', '/notifications/seen')).toHaveLength(1));
    expect(feedCalls()).toBe(2);
    const [seen] = platform.calls('POST', '/notifications/seen');
    expect(seen.body).toEqual({ bookId: 'book1' });
    // The seen call comes after the fresh feed.
    expect(platform.sent.findIndex((s) => s === seen)).toBeGreaterThan(platform.sent.findLastIndex((s) => s.path === '/notifications' && s.method === 'GET'));
  });

  it('says nothing was seen when the fresh feed did not load', async () => {
    const { first } = twoUsers();
    await waitFor(() => expect(feedCalls()).toBe(1));
    platform.feed('token-teacher', { status: 503, body: { error: 'Down' } });
    act(() => first.result.current.setPanelOpen(true));
    await waitFor(() => expect(feedCalls()).toBe(3));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(platform.calls('POST', '/notifications/seen')).toHaveLength(0);
  });

  it('shows a failure only when nothing was ever loaded; a later failure keeps the last feed', async () => {
    platform.feed('token-teacher', { status: 500, body: {} });
    const { first } = twoUsers();
    await waitFor(() => expect(first.result.current.failed).toBe(true));
    // One retry before giving up.
    expect(feedCalls()).toBe(2);

    platform.feed('token-teacher', [note('PostReply')]);
    await act(() => first.result.current.refresh());
    await waitFor(() => expect(first.result.current.items).toHaveLength(1));
    expect(first.result.current.failed).toBe(false);

    platform.feed('token-teacher', { status: 500, body: {} });
    await act(() => first.result.current.refresh());
    expect(first.result.current.failed).toBe(false);
    expect(first.result.current.items).toHaveLength(1);
  });

  it('loads the notes to review only while the dialog is open, afresh each time', async () => {
    platform.answer('GET /annotations/review', { body: { result: [{ id: 'a1', author: 's1' }] } });
    const { first } = twoUsers();
    await waitFor(() => expect(feedCalls()).toBe(1));
    expect(platform.calls('GET', '/annotations/review')).toHaveLength(0);

    act(() => first.result.current.setReviewOpen(true));
    await waitFor(() => expect(first.result.current.notesToReview).toHaveLength(1));
    act(() => first.result.current.setReviewOpen(false));
    act(() => first.result.current.setReviewOpen(true));
    await waitFor(() => expect(platform.calls('GET', '/annotations/review')).toHaveLength(2));
  });
});

describe('useReadNotificationsFor', () => {
  it.each([
    ['loads the feed again when some news was marked read', { body: { result: { updated: 2 } } }, 2],
    ['leaves the feed when nothing was', { body: { result: { updated: 0 } } }, 1],
    ['ignores a failure', { status: 500, body: {} }, 1],
  ])('%s', async (_name, answer, loads) => {
    platform.answer('POST /notifications/read', answer);
    const client = queryClient();
    const wrapper = ({ children }: { children: ReactNode }) => withPlatform(platform, children, client);
    const feed = renderHook(() => useNotifications(), { wrapper });
    const read = renderHook(() => useReadNotificationsFor(), { wrapper });
    await waitFor(() => expect(feedCalls()).toBe(1));
    act(() => read.result.current({ annotationId: 'a1' }));
    await waitFor(() => expect(platform.calls('POST', '/notifications/read')).toHaveLength(1));
    expect(platform.calls('POST', '/notifications/read')[0].body).toEqual({ target: { annotationId: 'a1' } });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(feedCalls()).toBe(loads);
    feed.unmount();
  });
});
