import type { AuthUser } from '@quillmere/state';
import type { Annotation, Comment, User } from '@quillmere/data';
import { annotationsActions, applicationActions, authActions, commentsActions, readerActions, usersActions } from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonAnswer, readerStore, type SentRequest } from '../testing/readerStore';
import { NotesProvider, useNotes, type NotesValue } from './NotesProvider';
import { PagePips } from './PagePips';
import { FLASH_MS, PageThreadStrip } from './PageThreadStrip';

vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => ({ location: '2' }) }));

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const ME = 'me';
const highlight = (id: string, author: string, y: number, fields: Record<string, unknown> = {}) =>
  ({
    id,
    author,
    book: 'book1',
    type: 'Text',
    location: { pageNumber: 2 },
    data: { rects: [{ x: 10, y, width: 50, height: 12 }] },
    visibleInClouds: [],
    visibleToCloudAdmins: [],
    visibleToUsers: [],
    ...fields,
  }) as unknown as Annotation;
const comment = (id: string, subjectId: string, authorId: string, text: string, created = `2026-01-01T00:00:0${id.slice(-1)}Z`) =>
  ({ id, subjectId, subjectType: 'Annotation', authorId, text, created }) as unknown as Comment;

let notes: NotesValue;
function NotesSpy() {
  notes = useNotes();
  return null;
}

function setUp({ respond, route = '/read/c1/book1?p=2' }: { respond?: (request: SentRequest) => Response | Promise<Response>; route?: string } = {}) {
  const { store, requests } = readerStore(respond);
  store.dispatch(authActions.setUser({ id: ME } as AuthUser));
  store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  store.dispatch(usersActions.setUsers([{ id: 'u2', firstName: 'Noor', lastName: 'Haddad' } as User]));
  store.dispatch(
    annotationsActions.setAnnotations([
      highlight('low', ME, 300, { selectedText: 'roots take up water' }),
      highlight('high', 'u2', 40, { selectedText: 'leaves make sugar', text: 'Look at this one' }),
      {
        id: 'box',
        author: 'u2',
        book: 'book1',
        type: 'Rectangle',
        location: { pageNumber: 2 },
        data: { rect: { x: 0, y: 60, width: 20, height: 20 } },
      } as unknown as Annotation,
      highlight('elsewhere', ME, 10, { location: { pageNumber: 3 }, selectedText: 'another page' }),
    ]),
  );
  store.dispatch(commentsActions.setComments([comment('c1', 'high', 'u2', 'Why sugar?'), comment('c2', 'high', ME, 'Photosynthesis')]));
  const view = render(
    <Provider store={store}>
      <MemoryRouter initialEntries={[route]}>
          <NotesProvider>
            <NotesSpy />
            <div data-testid="page">
              <PagePips pageNumber={2} scale={1} width={600} height={800} pageContainer={null} rootContainer={null} />
            </div>
            <StripWhenOpen />
          </NotesProvider>
      </MemoryRouter>
    </Provider>,
  );
  return { store, requests, view };
}

function StripWhenOpen() {
  const { thread } = useNotes();
  return thread?.pageNumber === 2 ? <PageThreadStrip pageNumber={2} width={600} height={420} side={false} /> : null;
}

const strip = () => screen.getByRole('region', { name: 'Comments on page 2' });
const rows = () => within(strip()).queryAllByRole('button').filter((b) => b.hasAttribute('data-thread-row'));
const expanded = () => strip().querySelector('[data-thread-expanded]')?.getAttribute('data-thread-expanded');

describe('page markers', () => {
  it('name the page’s notes down the margin and open the strip from the corner or at one note', () => {
    const { view } = setUp();
    const corner = screen.getByRole('button', { name: 'Notes and comments on this page (2)' });
    // My bare highlight has neither comments nor a share: no marker. Noor's highlight and box do.
    const markers = view.container.querySelectorAll('[data-pip-kind]');
    expect([...markers].map((m) => m.getAttribute('aria-label'))).toEqual(["Noor Haddad's highlight. 2 comments.", "Noor Haddad's area highlight."]);
    expect([...markers].map((m) => (m as HTMLElement).style.top)).toEqual(['30px', '70px']);

    const pageClicks = vi.fn();
    screen.getByTestId('page').addEventListener('click', pageClicks);
    fireEvent.click(corner);
    expect(notes.thread).toEqual({ pageNumber: 2, annotationId: undefined });
    expect(corner.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: "Noor Haddad's highlight. 2 comments." }));
    expect(notes.thread).toEqual({ pageNumber: 2, annotationId: 'high' });
    expect(view.container.querySelectorAll('[data-thread-outline]')).toHaveLength(1);
    // The page never heard the presses.
    expect(pageClicks).not.toHaveBeenCalled();
    fireEvent.click(corner);
    expect(notes.thread).toBeUndefined();
  });

  it('outline an item by the frame that picks it up, so a dot of ink gets a ring it fits in', () => {
    const { store, view } = setUp();
    const dot = { id: 'dot', author: 'u2', book: 'book1', type: 'Path', location: { pageNumber: 2 }, data: { rect: { x: 318, y: 236, width: 6, height: 6 } } };
    act(() => void store.dispatch(annotationsActions.setAnnotations([dot as unknown as Annotation])));
    act(() => notes.openThread(2, 'dot'));
    const ring = view.container.querySelector<HTMLElement>('[data-thread-outline]')!;
    // A drawing is picked up by a frame of at least 50 points about its middle; points are 4/3 px.
    const px = (points: number, out: number) => `${((points * 4) / 3 + out).toFixed(2)}px`;
    expect([ring.style.left, ring.style.top, ring.style.width, ring.style.height].map((v) => `${parseFloat(v).toFixed(2)}px`)).toEqual([
      px(296, -3),
      px(214, -3),
      px(50, 6),
      px(50, 6),
    ]);
  });
});

describe('PageThreadStrip', () => {
  it('lists the page’s highlights and items down the page, one line each, and expands one at a time in one press', () => {
    setUp();
    act(() => notes.openThread(2));
    expect(rows().map((r) => r.textContent)).toEqual(['“leaves make sugar”2 comments', 'Area highlight', '“roots take up water”']);
    expect(screen.getByRole('toolbar', { name: 'Whose notes to list here' })).toBeTruthy();

    fireEvent.pointerDown(rows()[0]);
    fireEvent.click(rows()[0]);
    expect(expanded()).toBe('high');
    const thread = within(strip().querySelector<HTMLElement>('[data-thread-expanded]')!);
    expect(thread.getByText('Look at this one')).toBeTruthy();
    expect(strip().querySelectorAll('[data-comment-on="high"][data-comment-id]')).toHaveLength(2);

    // Another row takes over in the same press: no fold on the way.
    fireEvent.pointerDown(rows()[2]);
    expect(expanded()).toBe('high');
    fireEvent.click(rows()[2]);
    expect(expanded()).toBe('low');
    expect(strip().querySelector('[data-thread-expanded]')?.textContent).toContain('You highlighted this');

    // A press outside folds it; the strip stays.
    fireEvent.pointerDown(document.body);
    expect(notes.thread).toEqual({ pageNumber: 2, annotationId: undefined });
    expect(strip()).toBeTruthy();
  });

  it('keeps the expanded thread listed whatever its own filter, and says what is missing', () => {
    setUp();
    act(() => notes.openThread(2, 'high'));
    fireEvent.click(screen.getByRole('button', { name: 'Shared with me (2)' }));
    expect(rows().map((r) => r.getAttribute('data-thread-row'))).toEqual(['high', 'low']);
    act(() => notes.openThread(2));
    expect(rows().map((r) => r.getAttribute('data-thread-row'))).toEqual(['low']);
    fireEvent.click(screen.getByRole('button', { name: 'Mine (1)' }));
    expect(rows()).toHaveLength(0);
    expect(within(strip()).getByRole('status').textContent).toBe('Turn on Mine or Shared with me to list them.');
  });

  it.each([
    ['Enter sends', { key: 'Enter' }, true],
    ['Shift+Enter does not', { key: 'Enter', shiftKey: true }, false],
    ['an Enter ending a composition does not', { key: 'Enter', keyCode: 229 }, false],
  ])('%s', (_name, key, sends) => {
    const { requests } = setUp();
    act(() => notes.openThread(2, 'low'));
    const field = within(strip()).getByRole('textbox', { name: 'Write a comment' });
    fireEvent.change(field, { target: { value: 'A question' } });
    fireEvent.keyDown(field, key);
    expect(requests.some((r) => r.method === 'POST' && r.url.includes('comment'))).toBe(sends);
  });

  it('clears the composer on sending, and puts a refused comment back with the reason', async () => {
    let refuse = false;
    setUp({ respond: (r) => (refuse && r.method === 'POST' ? jsonAnswer({ error: 'Not allowed' }, 403) : jsonAnswer({ result: {} })) });
    act(() => notes.openThread(2, 'low'));
    const field = () => within(strip()).getByRole('textbox', { name: 'Write a comment' }) as HTMLTextAreaElement;
    const send = () => within(strip()).getByRole('button', { name: 'Send' });
    expect((send() as HTMLButtonElement).disabled).toBe(true);

    fireEvent.change(field(), { target: { value: 'First' } });
    await act(async () => fireEvent.click(send()));
    expect(field().value).toBe('');
    expect(within(strip()).queryByRole('alert')).toBeNull();

    refuse = true;
    fireEvent.change(field(), { target: { value: '  Second  ' } });
    await act(async () => fireEvent.click(send()));
    expect(field().value).toBe('Second');
    expect(within(strip()).getByRole('alert').textContent).toBe("Your comment wasn't sent. Check your connection and try again.");
    // Typing again clears the message.
    fireEvent.change(field(), { target: { value: 'Second!' } });
    expect(within(strip()).queryByRole('alert')).toBeNull();
  });

  it('keeps a folded thread’s draft while the strip lives', () => {
    setUp();
    act(() => notes.openThread(2, 'low'));
    fireEvent.change(within(strip()).getByRole('textbox'), { target: { value: 'half a thought' } });
    act(() => notes.openThread(2, 'high'));
    act(() => notes.openThread(2, 'low'));
    expect((within(strip()).getByRole('textbox') as HTMLTextAreaElement).value).toBe('half a thought');
  });

  it('picks out the comment a link names for a while', () => {
    vi.useFakeTimers();
    setUp({ route: '/read/c1/book1?p=2&note=high&comment=c1' });
    act(() => notes.openThread(2, 'high'));
    const flashed = () => [...strip().querySelectorAll('[data-flash]')].map((row) => row.getAttribute('data-comment-id'));
    expect(flashed()).toEqual(['c1']);
    act(() => void vi.advanceTimersByTime(FLASH_MS + 10));
    expect(flashed()).toEqual([]);
    // Folding and expanding again is no new link.
    act(() => notes.openThread(2));
    act(() => notes.openThread(2, 'high'));
    expect(flashed()).toEqual([]);
  });

  it('closes on its Close button or on Escape', () => {
    setUp();
    act(() => notes.openThread(2));
    fireEvent.keyDown(strip(), { key: 'Escape' });
    expect(notes.thread).toBeUndefined();
    act(() => notes.openThread(2));
    fireEvent.click(within(strip()).getByRole('button', { name: 'Close' }));
    expect(notes.thread).toBeUndefined();
  });

  it('puts away toolbars that lie over the pages when it opens, and leaves pinned ones out', () => {
    for (const [width, open] of [
      [800, false],
      [1100, true],
    ] as const) {
      vi.stubGlobal('matchMedia', (query: string) => ({ matches: width >= 1028 && query.includes('min-width: 1028px'), addEventListener() {}, removeEventListener() {} }));
      const { store } = setUp();
      store.dispatch(applicationActions.updateApplication({ toolbarsOpen: true }));
      act(() => notes.openThread(2));
      expect(store.getState().ApplicationState.toolbarsOpen).toBe(open);
      cleanup();
      vi.unstubAllGlobals();
    }
  });
});
