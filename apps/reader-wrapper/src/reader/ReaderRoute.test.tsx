// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { AppState, Book, Cloud } from '@quillmere/data';
import {
  applicationActions,
  authActions,
  booksActions,
  cloudsActions,
  createQuillmereStore,
  type AuthUser,
  type QuillmereStore,
} from '@quillmere/state';
import type { ComponentProps } from 'react';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes, useNavigate, type NavigateFunction } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { Page } from '../titles/Page';
import { ReaderRoute } from './index';

// The route loads the reader's code on demand; loading it once here keeps module loading, which
// takes real time, out of the fake clock of the tests.
await import('./ReaderScreen');

// The reader as the route mounts it, with one addition: a stand-in for a viewer, which reports
// places the way the PDF and EPUB viewers do once they show a page.
vi.mock('@quillmere/new-reader', async (importOriginal) => {
  const reader = await importOriginal<typeof import('@quillmere/new-reader')>();
  function StandInViewer() {
    const { setLocation, location } = reader.useDocumentWithExtras();
    return (
      <div data-testid="stand-in" data-location={location ?? ''}>
        {['3', '4', '12'].map((page) => (
          <button key={page} onClick={() => setLocation(page)}>
            page {page}
          </button>
        ))}
      </div>
    );
  }
  return {
    ...reader,
    NewReader: (props: ComponentProps<typeof reader.NewReader>) => (
      <reader.NewReader {...props} slots={{ floating: <StandInViewer /> }} />
    ),
  };
});

interface SentRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  body: any;
}

const BOOK_URL = 'https://files.test/tide-pools.pdf';
const OTHER_URL = 'https://files.test/kelp-forests.pdf';

const tidePools = { id: 'b1', title: 'Tide Pools', authorName: 'R. Shore', downloadURI: BOOK_URL } as unknown as Book;
const kelpForests = { id: 'b2', title: 'Kelp Forests', downloadURI: OTHER_URL } as unknown as Book;
const classCloud = { id: 'c1', name: 'Year 5', books: ['b1', 'b2'], admins: [] } as unknown as Cloud;
const savedPlace: AppState = {
  tags: { webComponent: 'Reader', realm: 'ViewState', bookId: 'b1' } as AppState['tags'],
  version: '7',
  state: { location: '40', pageNumberStart: 40, pageNumberEnd: 40, scale: 1.5 } as AppState['state'],
};

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

let requests: SentRequest[];
let appStatesAnswer: Promise<void>;
let bookDownload: Mock<(url: string) => Promise<Response>>;
let store: QuillmereStore;
let navigate: NavigateFunction;

/** The platform's API as the store sees it: full loads answer by the collection asked for. */
async function platform(input: string, init: RequestInit = {}): Promise<Response> {
  const url = new URL(input);
  const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
  requests.push({ method: init.method ?? 'GET', path: url.pathname, query: url.searchParams, body });
  if (url.pathname === '/api/qm/v14/get/all') {
    if (body.appStateOpts?.get) {
      await appStatesAnswer;
      return json({ result: { appStates: [savedPlace], serverMillisec: 1000 } });
    }
    if (body.annotationOpts?.get) return json({ result: { annotations: [], comments: [], serverMillisec: 1000 } });
    if (body.bookmarkOpts?.get) return json({ result: { bookmarks: [], serverMillisec: 1000 } });
  }
  if (url.pathname === '/api/v14/delta/annotations') return json({ result: { annotation: [], serverMillisec: 1000 } });
  return json({ result: {} });
}

const sent = (method: string, path: string) => requests.filter((r) => r.method === method && r.path === path);
const fullLoads = (collection: string) => sent('POST', '/api/qm/v14/get/all').filter((r) => r.body[collection]?.get);
const viewStateSaves = () => sent('PUT', '/api/v14/update/app_state');
const readerData = () => store.getState().ReaderState.readerData;

/** Lets the answers, thunks and effects that are due run, moving the clock by `ms`. */
const pass = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

function Navigator() {
  navigate = useNavigate();
  return null;
}

async function openReader(path = '/read/c1/b1') {
  render(
    <Provider store={store}>
      <MemoryRouter initialEntries={[path]}>
        <Navigator />
        <Routes>
          <Route
            path="/read/:cloudId/:bookId"
            element={
              <Page title="Reader">
                <ReaderRoute />
              </Page>
            }
          />
          <Route path="/" element={<div>home page</div>} />
        </Routes>
      </MemoryRouter>
    </Provider>,
  );
  // The reader's code is loaded on demand (already loaded above): one more pass lets the route show it.
  await pass();
  await pass();
  await pass();
}

beforeEach(() => {
  vi.useFakeTimers();
  requests = [];
  appStatesAnswer = Promise.resolve();
  // The book file is held back: the reader shows its loading screen until a test answers it.
  bookDownload = vi.fn((_url: string) => new Promise<Response>(() => {}));
  vi.stubGlobal('fetch', bookDownload);
  ({ store } = createQuillmereStore({
    fetch: platform,
    storage: { getItem: async () => null, setItem: async () => {}, removeItem: async () => {} },
    apiOrigin: 'https://api.test',
  }));
  store.dispatch(authActions.setUser({ id: 'u1', access_token: 'token-1', role: 'Student' } as AuthUser));
  store.dispatch(booksActions.setBooks([tidePools, kelpForests]));
  store.dispatch(cloudsActions.setClouds([classCloud]));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('opening a book on the reader route', () => {
  it('loads the saved settings, then the book\'s notes and bookmarks, and downloads its file once', async () => {
    await openReader();
    expect(fullLoads('appStateOpts')).toHaveLength(1);
    expect(fullLoads('annotationOpts').map((r) => r.body.filterBookIds)).toEqual([['b1']]);
    expect(fullLoads('bookmarkOpts').map((r) => r.body.filterBookIds)).toEqual([['b1']]);
    expect(bookDownload).toHaveBeenCalledTimes(1);
    expect(bookDownload.mock.calls[0][0]).toBe(BOOK_URL);
    expect(screen.getByText('Tide Pools')).toBeTruthy();
  });

  it('writes the book and its saved place into the reader slice and names it in the window title', async () => {
    await openReader();
    expect(readerData()).toMatchObject({ bookId: 'b1', cloudId: 'c1', title: 'Tide Pools', fileUrl: BOOK_URL });
    expect(readerData().viewState).toMatchObject({ location: '40', pageNumberStart: 40, pageNumberEnd: 40, scale: 1.5 });
    expect(document.title.endsWith(' | Reader | Tide Pools')).toBe(true);
  });

  it('lets the link\'s place win over the saved one', async () => {
    await openReader('/read/c1/b1?p=12');
    expect(readerData().viewState).toMatchObject({ location: '12', pageNumberStart: 12, pageNumberEnd: 12, scale: 1.5 });
  });

  it('opens another book in the same page without carrying the first book\'s place over', async () => {
    await openReader();
    await act(async () => navigate('/read/c1/b2'));
    await pass();
    await pass();
    expect(readerData()).toMatchObject({ bookId: 'b2', title: 'Kelp Forests' });
    // The second book has no saved state: it starts where a closed reader starts, not at page 40.
    expect(readerData().viewState).toMatchObject({ location: '1', pageNumberStart: 1, pageNumberEnd: 1 });
    expect(fullLoads('annotationOpts').map((r) => r.body.filterBookIds)).toEqual([['b1'], ['b2']]);
    expect(bookDownload.mock.calls.map((call) => call[0])).toEqual([BOOK_URL, OTHER_URL]);
  });
});

describe('the reading place in the store', () => {
  it('saves the "ViewState" of the open book once, 300 ms after the last change of place', async () => {
    await openReader();
    fireEvent.click(screen.getByText('page 3'));
    await pass(100);
    fireEvent.click(screen.getByText('page 12'));
    await pass(299);
    expect(viewStateSaves()).toHaveLength(0);
    await pass(1);
    expect(viewStateSaves()).toHaveLength(1);
    const [write] = viewStateSaves()[0].body;
    expect(write.tags).toEqual({ webComponent: 'Reader', realm: 'ViewState', bookId: 'b1' });
    // The whole state goes: the saved zoom travels with the new place.
    expect(write.state).toMatchObject({ location: '12', pageNumberStart: 12, pageNumberEnd: 12, scale: 1.5 });
    expect(readerData().viewState).toMatchObject({ location: '12', pageNumberStart: 12 });
  });

  it('keeps a place reported before the book is written locally, and never saves it under no book', async () => {
    const held = deferred<void>();
    appStatesAnswer = held.promise;
    await openReader();
    expect(readerData().bookId).toBe('');
    fireEvent.click(screen.getByText('page 4'));
    await pass(300);
    expect(viewStateSaves()).toHaveLength(0);
    expect(readerData().viewState).toMatchObject({ location: '4', pageNumberStart: 4 });

    held.resolve();
    await pass();
    await pass();
    expect(readerData().bookId).toBe('b1');
    fireEvent.click(screen.getByText('page 12'));
    await pass(300);
    expect(viewStateSaves().map((r) => r.body[0].tags.bookId)).toEqual(['b1']);
  });

  it('sends a page read for at least five seconds when the reader leaves it, for the open book and user', async () => {
    await openReader();
    fireEvent.click(screen.getByText('page 3'));
    await pass(4000);
    fireEvent.click(screen.getByText('page 4'));
    await pass(6000);
    expect(sent('POST', '/api/v14/add/statistics')).toHaveLength(0);
    fireEvent.click(screen.getByText('page 12'));
    await pass();
    const stats = sent('POST', '/api/v14/add/statistics');
    expect(stats).toHaveLength(1);
    expect(stats[0].body).toHaveLength(1);
    expect(stats[0].body[0]).toMatchObject({ bookID: 'b1', userID: 'u1', page: 4 });
    expect(store.getState().ReportState.readStats.map((r) => r.page)).toEqual([4]);
  });

  it('carries a link to another page of the book to the viewer as a navigation request', async () => {
    await openReader('/read/c1/b1?p=3');
    fireEvent.click(screen.getByText('page 3'));
    await pass();
    await act(async () => navigate('/read/c1/b1?p=12'));
    await pass();
    expect(store.getState().ReaderState.documentControl).toEqual({ type: 'changeLocation', location: '12' });
  });
});

describe('leaving and failing', () => {
  it('goes home on Back during the download and leaves an empty reader slice behind', async () => {
    await openReader();
    fireEvent.click(screen.getByText('Cancel'));
    await pass();
    expect(screen.getByText('home page')).toBeTruthy();
    expect(readerData()).toMatchObject({ bookId: '', title: '' });
    expect(readerData().viewState).toMatchObject({ location: '1' });
  });

  it('closes the toolbars when the download fails, and offers Retry', async () => {
    store.dispatch(applicationActions.updateApplication({ toolbarsOpen: true }));
    bookDownload.mockImplementation(async () => new Response('gone', { status: 404 }));
    await openReader();
    await pass();
    expect(screen.getByText('Could not read the document')).toBeTruthy();
    expect(store.getState().ApplicationState.toolbarsOpen).toBe(false);
    fireEvent.click(screen.getByText('Retry'));
    await pass();
    expect(bookDownload).toHaveBeenCalledTimes(2);
  });
});
