import { authActions, createQuillmereStore, type AuthUser } from '@quillmere/state';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { createNotificationsApi } from './api';
import type { Notification } from './parts';
import { NotificationsApiProvider } from './useNotifications';

export interface Sent {
  method: string;
  path: string;
  token: string | undefined;
  body: unknown;
}

type Answer = { status?: number; body: unknown } | (() => { status?: number; body: unknown });

/**
 * The platform as the bells and the review dialog speak to it: a feed per signed-in token, the
 * notes to review, and whatever a test wants the decisions to answer. Every request is recorded.
 */
export function fakePlatform() {
  const sent: Sent[] = [];
  const feeds = new Map<string, Notification[] | Answer>();
  const answers = new Map<string, Answer>();
  const storage = new Map<string, string>();

  const reply = (answer: Answer | undefined) => {
    const { status = 200, body } = typeof answer === 'function' ? answer() : (answer ?? { body: { result: {} } });
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
  };
  const fetch = async (url: string, init: RequestInit = {}) => {
    const path = new URL(url).pathname.replace('/api/v14', '');
    const method = init.method ?? 'GET';
    const headers = (init.headers ?? {}) as Record<string, string>;
    const token = headers.Authorization?.replace('Bearer ', '');
    sent.push({ method, path, token, body: typeof init.body === 'string' ? JSON.parse(init.body) : init.body });
    if (method === 'GET' && path === '/notifications') {
      const feed = feeds.get(token ?? '');
      if (Array.isArray(feed)) return reply({ body: { result: { items: feed, activeCount: feed.filter((item) => !item.readAt && !item.resolvedAt).length } } });
      return reply(feed ?? { body: { result: { items: [], activeCount: 0 } } });
    }
    return reply(answers.get(`${method} ${path}`));
  };

  const { store } = createQuillmereStore({
    fetch,
    apiOrigin: 'http://api.test',
    storage: {
      getItem: async (key: string) => storage.get(key) ?? null,
      setItem: async (key: string, value: string) => void storage.set(key, value),
      removeItem: async (key: string) => void storage.delete(key),
    } as unknown as Storage,
  });
  const api = createNotificationsApi({ origin: 'http://api.test', fetch, token: () => store.getState().AuthState.user.access_token });

  return {
    store,
    sent,
    /** What the server lists for a user's token, or answers when asked for it. */
    feed: (token: string, items: Notification[] | Answer) => feeds.set(token, items),
    answer: (route: string, answer: Answer) => answers.set(route, answer),
    calls: (method: string, path: string) => sent.filter((request) => request.method === method && request.path === path),
    signIn(id: string, token = `token-${id}`) {
      store.dispatch(authActions.setUser({ id, access_token: token } as AuthUser));
    },
    api,
  };
}

export type FakePlatform = ReturnType<typeof fakePlatform>;

export const queryClient = () => new QueryClient({ defaultOptions: { queries: { retryDelay: 0 } } });

export function withPlatform(platform: FakePlatform, ui: ReactNode, client = queryClient()) {
  return (
    <Provider store={platform.store}>
      <QueryClientProvider client={client}>
        <NotificationsApiProvider api={platform.api}>
          <MemoryRouter>{ui}</MemoryRouter>
        </NotificationsApiProvider>
      </QueryClientProvider>
    </Provider>
  );
}

export const renderOnPlatform = (platform: FakePlatform, ui: ReactNode, client = queryClient()) => render(withPlatform(platform, ui, client));

let ids = 0;

/** A notification with the fields a test names; the rest as the server would leave them. */
export function note(kind: string, fields: Partial<Notification> = {}): Notification {
  ids += 1;
  return { id: `n${ids}`, kind, createdAt: new Date().toISOString(), ...fields };
}
