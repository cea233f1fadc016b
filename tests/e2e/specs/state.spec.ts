import { expect, test } from '@playwright/test';
import { createServer, type Plugin, type ViteDevServer } from 'vite';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { signIn, student, type TokenSet } from '@quillmere/test-platform/test-helpers';
import { workerCacheDir } from '../support/viteCache.ts';

/**
 * The application store in a browser build against the local platform: the
 * page creates the real store with the browser's fetch, loads users, clouds and
 * books the way the frame's first load does, and saves a bookmark.
 */
const PAGE_MODULE = `
import { createQuillmereStore, authActions, usersActions, cloudsActions, booksActions, bookmarksActions } from '@quillmere/state';

const memory = new Map();
const storage = {
  getItem: async (key) => memory.get(key) ?? null,
  setItem: async (key, value) => void memory.set(key, value),
  removeItem: async (key) => void memory.delete(key),
};

window.__qm_state = {
  async firstLoad(apiOrigin, token, userId) {
    const { store } = createQuillmereStore({ fetch: (input, init) => window.fetch(input, init), storage, apiOrigin });
    window.__qm_store = store;
    await store.dispatch(authActions.asyncActions.updateAuth({ user: { userId, role: 'Student', access_token: token } }));
    await Promise.all([
      store.dispatch(usersActions.asyncActions.getConnectedUsers()),
      store.dispatch(cloudsActions.asyncActions.getClouds()),
      store.dispatch(booksActions.asyncActions.getConnectedBooks()),
    ]);
    const state = store.getState();
    return {
      users: state.UserState.users.length,
      clouds: Object.keys(state.CloudsState.clouds).sort(),
      books: state.BooksState.books.map((book) => book.id).sort(),
      cloudsStatus: state.CloudsState.status,
      mark: state.ApplicationState.lastPoll.allServerMillisec,
    };
  },
  async addBookmark(bookmark) {
    const result = await window.__qm_store.dispatch(bookmarksActions.asyncActions.add(bookmark));
    return { status: result.meta.requestStatus, held: window.__qm_store.getState().BookmarksState.bookmarks.map((b) => b.id) };
  },
};
document.title = 'ready';
`;

function statePage(): Plugin {
  const id = 'virtual:state-page';
  const html = `<!doctype html><html><head><meta charset="utf-8"><title>loading</title></head><body><script type="module" src="/@id/__x00__${id}"></script></body></html>`;
  return {
    name: 'state-page',
    resolveId: (source) => (source === id ? `\0${id}` : undefined),
    load: (resolved) => (resolved === `\0${id}` ? PAGE_MODULE : undefined),
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        if (req.method !== 'GET' || (req.url ?? '/').split('?')[0] !== '/') return next();
        res.setHeader('content-type', 'text/html');
        server.transformIndexHtml(req.url ?? '/', html).then((page) => res.end(page), next);
      });
    },
  };
}

let platform: Platform;
let vite: ViteDevServer;
let pageUrl: string;
let tokens: TokenSet;

test.beforeAll(async () => {
  vite = await createServer({
    configFile: false,
    root: new URL('..', import.meta.url).pathname,
    cacheDir: workerCacheDir(new URL('..', import.meta.url).pathname),
    logLevel: 'warn',
    plugins: [quillmereBuildValues(), statePage()],
    server: { host: '127.0.0.1', port: 0 },
    // Pre-bundled up front, so the dev server does not reload the page under the running test.
    optimizeDeps: {
      include: ['react', 'react-dom/client', 'oidc-client-ts', 'jwt-decode', '@reduxjs/toolkit', 'redux-persist', 'react-redux', 'bowser', '@fingerprintjs/fingerprintjs'],
    },
  });
  await vite.listen();
  pageUrl = vite.resolvedUrls!.local[0];
  platform = await startPlatform({ browserOrigins: [new URL(pageUrl).origin] });
  tokens = await signIn(platform, student(platform));
});
test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});

test('a first load fills users, clouds and books, and a bookmark save reaches the server', async ({ page }) => {
  await page.goto(pageUrl);
  await expect(page).toHaveTitle('ready', { timeout: 30_000 });
  const account = student(platform);
  const loaded = await page.evaluate(
    ({ api, token, userId }) => (window as any).__qm_state.firstLoad(api, token, userId),
    { api: platform.urls.api, token: tokens.access_token, userId: account.id },
  );
  expect(loaded.cloudsStatus).toBe('loaded');
  expect(loaded.clouds).toHaveLength(3);
  expect(loaded.books.length).toBeGreaterThan(0);
  expect(loaded.users).toBeGreaterThan(0);
  expect(loaded.mark).toBeGreaterThan(0);

  const bookmark = {
    id: '65a0000000000000000000f1',
    bookId: loaded.books[0],
    cloudIds: [loaded.clouds[0]],
    location: '3',
    pageNum: 3,
    text: 'page 3',
    authorId: account.id,
  };
  const saved = await page.evaluate((b) => (window as any).__qm_state.addBookmark(b), bookmark);
  expect(saved).toEqual({ status: 'fulfilled', held: [bookmark.id] });
  expect(platform.log.requests({ server: 'api', method: 'POST', path: '/api/v14/add/bookmark' })).toHaveLength(1);
});
