import type { Annotation } from '@quillmere/data';
import { annotationsActions, readerActions, type QuillmereStore } from '@quillmere/state';
import { act, cleanup, waitFor } from '@testing-library/react';
import { MemoryRouter, useNavigate, type NavigateFunction } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { READER_POSITION_FLAG } from '../core/readerPosition';
import type { NotificationsApi } from '../notifications/api';
import { NotificationsApiProvider } from '../notifications/useNotifications';
import { jsonAnswer, readerStore, type SentRequest } from '../testing/readerStore';
import { openBook, renderInReader, signIn } from '../testing/testReader';
import { DeepLinks, linkStep, NOTE_GONE } from './DeepLinks';
import { NotesProvider, useNotes, type NotesValue } from './NotesProvider';

const note = (id: string, fields: Record<string, unknown> = {}) =>
  ({ id, author: 'u2', book: 'b1', type: 'Text', location: { pageNumber: 4 }, data: { rects: [{ x: 1, y: 2, width: 3, height: 4 }] }, ...fields }) as unknown as Annotation;

describe('linkStep', () => {
  const link = (commentId?: string) => ({ noteId: 'n1', commentId });
  it.each<[string, Annotation, ReturnType<typeof link>, { epub: boolean; alreadyOpen: boolean }, ReturnType<typeof linkStep>]>([
    ['an EPUB highlight goes to its place', note('n1', { location: { range: 'epubcfi(/6/4!/4/2)' } }), link(), { epub: true, alreadyOpen: false }, { kind: 'place', cfi: 'epubcfi(/6/4!/4/2)' }],
    ['a note in a book that just opened at it stays put', note('n1'), link(), { epub: false, alreadyOpen: false }, { kind: 'select', page: 4, move: false }],
    ['a note followed inside the open book moves to its page', note('n1', { location: {}, pageID_num: 2 }), link(), { epub: false, alreadyOpen: true }, { kind: 'select', page: 2, move: true }],
    ['a comment opens the page’s thread', note('n1'), link('c1'), { epub: false, alreadyOpen: true }, { kind: 'thread', page: 4, move: true }],
    ['a comment on a note without a page opens its card', note('n1', { location: {} }), link('c1'), { epub: false, alreadyOpen: true }, { kind: 'select', page: undefined, move: false }],
  ])('%s', (_name, annotation, noteLink, options, step) => {
    expect(linkStep(annotation, noteLink, options)).toEqual(step);
  });
});

let store: QuillmereStore;
let requests: SentRequest[];
let held: Annotation[];
let inDelta: Annotation[];
let navigate: NavigateFunction;
let notes: NotesValue;
const read = vi.fn<NotificationsApi['read']>();

function Probe() {
  navigate = useNavigate();
  notes = useNotes();
  return null;
}

async function open(at: string, type = 'PDF') {
  const api = { feed: async () => ({ items: [], activeCount: 0 }), seen: async () => {}, read, notesToReview: async () => [] } satisfies NotificationsApi;
  renderInReader(
    <NotificationsApiProvider api={api}>
      <MemoryRouter initialEntries={[at]}>
        <NotesProvider>
          <DeepLinks />
          <Probe />
        </NotesProvider>
      </MemoryRouter>
    </NotificationsApiProvider>,
    { store, seed: { type, location: '1' } },
  );
}

const load = () => act(() => store.dispatch(annotationsActions.asyncActions.get({ filterBookIds: ['b1'] })));
const selectedId = () => store.getState().AnnotationsState.selectedAnnotation?.id;
const control = () => store.getState().ReaderState.documentControl;
const toasts = () => Object.values(store.getState().JobsState.jobs).filter((job) => job?.description === NOTE_GONE);
const deltas = () => requests.filter((r) => r.url.includes('/delta/annotations'));

beforeEach(() => {
  held = [note('n1'), note('n2', { location: { pageNumber: 6 } })];
  inDelta = [];
  read.mockReset().mockResolvedValue(0);
  ({ store, requests } = readerStore(({ url }) => {
    if (url.includes('/get/all')) return jsonAnswer({ result: { annotations: held, serverMillisec: 1 } });
    if (url.includes('/delta/annotations')) return jsonAnswer({ result: { annotation: inDelta, serverMillisec: 2 } });
    return jsonAnswer({ result: {} });
  }));
  signIn(store);
  openBook(store);
});
afterEach(cleanup);

describe('DeepLinks', () => {
  it('opens the note the book was opened at without moving, and follows a later link to its page', async () => {
    await open('/read/c1/b1?p=4&note=n1');
    await load();
    await waitFor(() => expect(selectedId()).toBe('n1'));
    expect(control()).toBeUndefined();

    act(() => void navigate('/read/c1/b1?p=6&note=n2&comment=c9'));
    await waitFor(() => expect(notes.thread).toEqual({ pageNumber: 6, annotationId: 'n2' }));
    expect(control()).toEqual({ type: 'changeLocation', location: 6 });
    // The comment shows in the strip; the card of the note before closes.
    expect(selectedId()).toBeUndefined();
  });

  it('acts once per visit: the reader writing its own place is no new visit', async () => {
    await open('/read/c1/b1?p=4&note=n1');
    await load();
    await waitFor(() => expect(selectedId()).toBe('n1'));
    act(() => void store.dispatch(annotationsActions.setSelectedAnnotation('')));
    act(() => void navigate('/read/c1/b1?p=5&note=n1', { replace: true, state: { [READER_POSITION_FLAG]: true } }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(selectedId()).toBeUndefined();
  });

  it('asks the delta once for a note it does not have, and opens it when the delta brings it', async () => {
    inDelta = [note('fresh', { location: { pageNumber: 2 } })];
    await open('/read/c1/b1?p=2&note=fresh');
    expect(deltas()).toHaveLength(0);
    await load();
    await waitFor(() => expect(selectedId()).toBe('fresh'));
    expect(deltas()).toHaveLength(1);
    expect(toasts()).toHaveLength(0);
  });

  it('says once that a note is gone when the delta does not bring it either', async () => {
    await open('/read/c1/b1?p=2&note=gone');
    await load();
    await waitFor(() => expect(toasts()).toHaveLength(1));
    expect(deltas()).toHaveLength(1);
    act(() => void navigate('/read/c1/b1?p=3&note=gone', { replace: true, state: { [READER_POSITION_FLAG]: true } }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(deltas()).toHaveLength(1);
    expect(toasts()).toHaveLength(1);
  });

  it('waits for the reopened book to be known and loaded before it judges a note gone', async () => {
    // The book was read before: its notes are still held from then, while the reader that opens
    // again has not yet named its book nor asked for its notes.
    await load();
    act(() => void store.dispatch(readerActions.resetReaderData()));
    await open('/read/c1/b1?p=4&note=n1');
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(deltas()).toHaveLength(0);
    expect(toasts()).toHaveLength(0);
    act(() => openBook(store));
    await waitFor(() => expect(selectedId()).toBe('n1'));
    expect(toasts()).toHaveLength(0);
  });

  it('moves an EPUB to its highlight’s place', async () => {
    held = [note('e1', { bookType: 'EPUB', location: { range: 'epubcfi(/6/8!/4/2/1:0)' } })];
    await open('/read/c1/b1?p=3&note=e1', 'EPUB');
    await load();
    await waitFor(() => expect(selectedId()).toBe('e1'));
    expect(control()).toEqual({ type: 'changeLocation', location: 'epubcfi(/6/8!/4/2/1:0)' });
  });

  it('marks the news read for each note opened, and for a thread expanded on another', async () => {
    await open('/read/c1/b1');
    await load();
    act(() => void store.dispatch(annotationsActions.setSelectedAnnotation('n1')));
    await waitFor(() => expect(read).toHaveBeenCalledWith('n1'));
    act(() => notes.openThread(6, 'n2'));
    await waitFor(() => expect(read).toHaveBeenCalledWith('n2'));
    expect(read).toHaveBeenCalledTimes(2);
  });
});
