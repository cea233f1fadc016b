import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { authActions, cloudsActions, booksActions, createQuillmereStore } from '@quillmere/state';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { book, cloud } from '../model/fixtures.test-helper';
import { CloudsPage, type CloudsPageProps } from './CloudsPage';

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

function platform(options: { appStates?: 'ok' | 'fail' | 'hang'; layout?: unknown; refuseLayout?: boolean; cloudsFail?: boolean } = {}) {
  const sent: Sent[] = [];
  const fetch = async (input: string, init: RequestInit = {}) => {
    const url = new URL(input, 'http://api.test');
    const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
    sent.push({ method: init.method ?? 'GET', path: url.pathname, body });
    if (url.pathname === '/api/qm/v14/get/all' && body?.appStateOpts?.get) {
      if (options.appStates === 'fail') return json({ error: 'down' }, 500);
      if (options.appStates === 'hang') return new Promise<Response>(() => {});
      const appStates = options.layout === undefined ? [] : [{ tags: { realm: 'CloudsPage' }, state: options.layout, version: '3' }];
      return json({ result: { serverMillisec: 1, appStates } });
    }
    if (url.pathname === '/api/qm/v14/get/all' && body?.cloudOpts?.get) {
      if (options.cloudsFail) return json({ error: 'down' }, 500);
      return json({ result: { serverMillisec: 1, clouds: [english, science], cloudPermissions: {}, permissions: { canAddCloud: true } } });
    }
    if (url.pathname === '/api/qm/v14/get/all' && body?.bookOpts?.get) {
      return json({ result: { serverMillisec: 1, books: [book('b1', { title: 'Alpha' }), book('b2', { title: 'Beta', downloadURI: 'https://h.test/b.epub' })] } });
    }
    if (url.pathname === '/api/v14/update/app_state') return options.refuseLayout ? json({ error: 'no' }, 400) : json({ result: {} });
    if (url.pathname === '/api/v14/user_activity') return json({ result: {} });
    if (url.pathname === '/api/v14/update/cloud') return json({ error: 'refused' }, 403);
    return json({ result: {} });
  };
  const memory = new Map<string, string>();
  const storage = {
    getItem: async (key: string) => memory.get(key) ?? null,
    setItem: async (key: string, value: string) => void memory.set(key, value),
    removeItem: async (key: string) => void memory.delete(key),
  };
  const { store } = createQuillmereStore({ fetch, storage, apiOrigin: 'http://api.test' });
  return { store, sent };
}

const english = cloud('c1', 'English', { books: ['b1', 'b2'], customBookSortOrder: true, admins: ['t1'], members: ['t1', 's1'] });
const science = cloud('c2', 'Science', { books: ['b2'], members: ['t1'] });

async function seed(store: ReturnType<typeof platform>['store'], role = 'Teacher') {
  await store.dispatch(authActions.asyncActions.updateAuth({ user: { userId: 't1', role, access_token: 'token-1' } } as never));
  await store.dispatch(cloudsActions.asyncActions.getClouds());
  await store.dispatch(booksActions.asyncActions.getConnectedBooks());
}

function renderPage(store: ReturnType<typeof platform>['store'], props: CloudsPageProps = {}) {
  return render(
    <Provider store={store}>
      <MemoryRouter initialEntries={['/']}>
        <Routes>
          <Route path="/" element={<CloudsPage {...props} />} />
          <Route path="/read/:cloudId/:bookId" element={<p>reader route</p>} />
        </Routes>
      </MemoryRouter>
    </Provider>,
  );
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('CloudsPage', () => {
  it('shows the clouds in the saved order once the layout loads', async () => {
    const { store } = platform({ layout: { cloudIds: ['c2', 'c1'], collapsedCloudIds: ['c1'] } });
    await seed(store);
    renderPage(store);
    await screen.findByText('My clouds');
    const cards = screen.getAllByTestId('cloud-card').map((card) => card.getAttribute('data-cloud-id'));
    expect(cards.slice(0, 2)).toEqual(['c2', 'c1']);
    expect(screen.getByRole('button', { name: /^English$/ }).getAttribute('aria-expanded')).toBe('false');
  });

  it('holds the clouds behind the spinner for four seconds, then shows the default and keeps changes unsaved', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { store, sent } = platform({ appStates: 'hang' });
    await seed(store);
    renderPage(store);
    expect(screen.getByRole('status', { name: 'Loading your clouds' })).toBeTruthy();
    await act(async () => void vi.advanceTimersByTime(4000));
    fireEvent.click(await screen.findByRole('button', { name: /^English$/ }));
    expect(sent.some((request) => request.path === '/api/v14/update/app_state')).toBe(false);
    expect(Object.values(store.getState().JobsState.jobs).map((job) => job.description)).toEqual([
      'Your saved layout couldn’t be loaded, so changes last until you leave this page.',
    ]);
  });

  it('saves two quick collapses together in the layout', async () => {
    const { store, sent } = platform({ layout: {} });
    await seed(store);
    renderPage(store);
    fireEvent.click(await screen.findByRole('button', { name: /^English$/ }));
    fireEvent.click(screen.getByRole('button', { name: /^Science$/ }));
    await waitFor(() => expect(sent.filter((request) => request.path === '/api/v14/update/app_state')).toHaveLength(2));
    const last = sent.filter((request) => request.path === '/api/v14/update/app_state').at(-1)!.body as { state: unknown }[];
    expect(JSON.stringify(last)).toContain('"collapsedCloudIds":["c1","c2"]');
  });

  it('shows the failure with Retry when the clouds fail to load', async () => {
    const { store } = platform({ layout: {}, cloudsFail: true });
    await seed(store);
    renderPage(store);
    expect(await screen.findByText('My clouds couldn’t be loaded. Check your connection and try again.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeTruthy();
  });

  it('opens the reader route from a tile, records the book opening and remembers the tile\'s cloud', async () => {
    const { store, sent } = platform({ layout: {} });
    await seed(store);
    renderPage(store);
    // The book is in both clouds; the tile in Science is the one pressed.
    await screen.findAllByRole('button', { name: 'Beta' });
    fireEvent.click(within(document.getElementById('c2-inner-container')!).getByRole('button', { name: 'Beta' }));
    expect(await screen.findByText('reader route')).toBeTruthy();
    // The opening is recorded after the route has changed, later still on a busy machine.
    await waitFor(() => expect(sent.some((request) => request.path === '/api/v14/user_activity')).toBe(true), { timeout: 5_000 });
    expect(store.getState().CloudsAndContentState.scrollPosition.cloudId).toBe('c2');
  });

  it('puts the bell in the top bar and "To review" on the cards of the clouds the user teaches', async () => {
    const { store } = platform({ layout: {} });
    await seed(store);
    const open = vi.fn();
    renderPage(store, { bell: <button type="button">Bell here</button>, notesToReview: { waiting: { c1: 2, c2: 1 }, open } });
    const review = await screen.findByRole('button', { name: '2 student notes to review in English' });
    expect(screen.getByRole('button', { name: 'Bell here' }).closest('[data-qm-home-bar]')).not.toBeNull();
    // Not an admin of Science: its waiting note is not this user's to review.
    expect(screen.queryByRole('button', { name: /to review in Science/ })).toBeNull();
    fireEvent.click(review);
    expect(open).toHaveBeenCalledWith('c1');
  });
});
