import { act, cleanup, render, screen } from '@testing-library/react';
import type { AppState, Book, Cloud } from '@quillmere/data';
import { useState } from 'react';
import { MemoryRouter, Route, Routes, useNavigate, type NavigateFunction } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ReaderPage } from './ReaderPage';
import { ReaderPageServicesProvider, type NewReaderProps, type ReaderPageServices } from './ReaderPageServices';

const prepare = vi.hoisted(() => vi.fn());
vi.mock('./prepareVessaDocument', () => ({ prepareVessaDocument: prepare, fetchWrapperDeps: {} }));

const book = (id: string, url: string): Book => ({ id, title: `Book ${id}`, authorName: 'A. Writer', downloadURI: url }) as unknown as Book;
const cloud = (id: string, books: string[]): Cloud => ({ id, books }) as unknown as Cloud;
const viewState = (bookId: string): AppState => ({ tags: { realm: 'ViewState', bookId } as AppState['tags'], version: '7', state: { location: '40', pageNumberStart: 40, pageNumberEnd: 40 } });

let readerProps: NewReaderProps | undefined;
let navigateTo: NavigateFunction = () => {};

function FakeReader(props: NewReaderProps) {
  readerProps = props;
  return <div data-testid="reader">{props.documentData.loading ? 'loading' : props.documentData.type}</div>;
}

function Home() {
  return <div>home</div>;
}

function makeServices(initialBooks: Book[], appStates: AppState[] = []) {
  // Store selectors answer the same objects until the store changes.
  const clouds = [cloud('c1', ['b1', 'b2'])];
  const user = { id: 'u1' };
  let setBooks: (books: Book[]) => void = () => {};
  let resolveAppStates: () => void = () => {};
  const services: ReaderPageServices = {
    useBooks() {
      const [books, set] = useState(initialBooks);
      setBooks = set;
      return books;
    },
    useClouds: () => clouds,
    useUser: () => user,
    useAppStates: () => appStates,
    useAnnotationsServerMillisec: () => undefined,
    useDeltaIntervalSec: () => undefined,
    getAppStates: vi.fn(() => new Promise<void>((r) => (resolveAppStates = r))),
    getAnnotations: vi.fn(),
    getBookmarks: vi.fn(),
    getDeltaAnnotations: vi.fn(),
    setReaderBook: vi.fn(),
    setUserPrefs: vi.fn(),
    setSubtitle: vi.fn(),
    Reader: FakeReader,
  };
  return { services, setBooks: (b: Book[]) => act(() => setBooks(b)), appStatesLoaded: () => act(async () => resolveAppStates()) };
}

function Navigator() {
  navigateTo = useNavigate();
  return null;
}

function renderPage(services: ReaderPageServices, path: string) {
  return render(
    <ReaderPageServicesProvider services={services}>
      <MemoryRouter initialEntries={[path]}>
        <Navigator />
        <Routes>
          <Route path="/read/:cloudId/:bookId" element={<ReaderPage />} />
          <Route path="/" element={<Home />} />
        </Routes>
      </MemoryRouter>
    </ReaderPageServicesProvider>,
  );
}

const flush = () => act(async () => {});

afterEach(cleanup);

beforeEach(() => {
  readerProps = undefined;
  prepare.mockReset();
  prepare.mockImplementation(async () => ({ data: new ArrayBuffer(4), type: 'PDF', loading: false }));
});

describe('ReaderPage', () => {
  it('prepares each book once, whatever new signed URL a refreshed record brings', async () => {
    const { services, setBooks } = makeServices([book('b1', 'http://localhost:4300/books/one.pdf?sig=1')]);
    renderPage(services, '/read/c1/b1');
    await flush();
    expect(prepare).toHaveBeenCalledTimes(1);
    expect(prepare.mock.calls[0][0].fileUrl).toBe('http://localhost:4300/books/one.pdf?sig=1');
    expect(services.getAnnotations).toHaveBeenCalledWith({ filterBookIds: ['b1'] });
    expect(services.getBookmarks).toHaveBeenCalledWith({ filterBookIds: ['b1'] });
    expect(services.setSubtitle).toHaveBeenLastCalledWith('Book b1');

    setBooks([book('b1', 'http://localhost:4300/books/one.pdf?sig=2'), book('b2', 'http://localhost:4300/books/two.epub')]);
    await flush();
    expect(prepare).toHaveBeenCalledTimes(1);

    // A reader link to another book keeps the page and opens that book.
    act(() => void navigateTo('/read/c1/b2'));
    await flush();
    expect(prepare).toHaveBeenCalledTimes(2);
    expect(prepare.mock.calls[1][0].fileUrl).toBe('http://localhost:4300/books/two.epub');
    expect(services.getAnnotations).toHaveBeenLastCalledWith({ filterBookIds: ['b2'] });
  });

  it('opens nothing until the book list holds the book', async () => {
    const { services, setBooks } = makeServices([]);
    renderPage(services, '/read/c1/b1');
    await flush();
    expect(prepare).not.toHaveBeenCalled();
    expect(screen.getByTestId('reader').textContent).toBe('');
    setBooks([book('b1', 'http://localhost:4300/books/one.pdf')]);
    await flush();
    expect(prepare).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('reader').textContent).toBe('PDF');
  });

  it('writes the book to the reader slice once the app states are in, with the link\'s page over the saved place', async () => {
    const { services, appStatesLoaded } = makeServices([book('b1', 'http://localhost:4300/books/one.pdf')], [viewState('b1')]);
    renderPage(services, '/read/c1/b1?p=12');
    await flush();
    // A cached book can be ready before the app states: the slice waits for them.
    expect(services.setReaderBook).not.toHaveBeenCalled();
    expect(prepare).toHaveBeenCalledTimes(1);
    await appStatesLoaded();
    expect(services.setReaderBook).toHaveBeenCalledTimes(1);
    const [metadata, start] = vi.mocked(services.setReaderBook).mock.calls[0];
    expect(metadata).toMatchObject({ bookId: 'b1', cloudId: 'c1', title: 'Book b1', version: '7', fileUrl: 'http://localhost:4300/books/one.pdf' });
    expect(metadata).not.toHaveProperty('viewState');
    expect(start).toEqual({ location: '12', pageNumberStart: 12, pageNumberEnd: 12 });
  });

  it('Back cancels the preparation and leaves; Retry prepares the current file again', async () => {
    prepare.mockImplementation(() => new Promise(() => {}));
    const { services } = makeServices([book('b1', 'http://localhost:4300/books/one.pdf')]);
    renderPage(services, '/read/c1/b1');
    await flush();
    expect(readerProps?.documentData.loading).toBe(true);
    act(() => readerProps!.onReload());
    await flush();
    expect(prepare).toHaveBeenCalledTimes(2);
    expect(readerProps?.book).toEqual({ title: 'Book b1', author: 'A. Writer', coverUrl: undefined });

    act(() => readerProps!.onGoBack());
    await flush();
    expect(screen.getByText('home')).toBeTruthy();
  });
});
