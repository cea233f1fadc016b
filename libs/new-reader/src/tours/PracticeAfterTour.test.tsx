import type { Annotation, Comment } from '@quillmere/data';
import { annotationsActions, commentsActions } from '@quillmere/state';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonAnswer, readerStore, renderWithStore, type SentRequest } from '../testing/readerStore';
import { clearPracticeMemory, practiceKey, practiceNotes } from './practiceNotes';
import { PRACTICE_QUESTION_DELAY_MS, PracticeAfterTour } from './ReaderTourHost';

const BEGAN = Date.parse('2026-05-01T10:00:00Z');

const note = (id: string, fields: Partial<Annotation> = {}): Annotation =>
  ({
    id,
    author: 'me',
    book: 'b1',
    created: new Date(BEGAN + 5000).toISOString(),
    clientCreated: new Date(BEGAN + 5000).toISOString(),
    deleted: false,
    selectedText: 'Quillmere Demo',
    location: { pageNumber: 3 },
    ...fields,
  }) as Annotation;

/** A practice in book b1 that took the given notes and has ended with the tour. */
function practised(...ids: string[]) {
  vi.setSystemTime(BEGAN);
  const practice = practiceNotes('me');
  practice.begin('b1', ['had']);
  for (const id of ids) practice.claim(id);
  vi.setSystemTime(BEGAN + 60_000);
  return practice;
}

function mount(respond?: (request: SentRequest) => Response, running = false) {
  const made = readerStore(respond);
  made.store.dispatch(annotationsActions.setAnnotations([note('made'), note('had', { created: new Date(BEGAN - 1).toISOString(), clientCreated: undefined })]));
  made.store.dispatch(commentsActions.setComments([{ id: 'c1', subjectId: 'made', authorId: 'me', deleted: false } as Comment]));
  const view = renderWithStore(made.store, <PracticeAfterTour running={running} userId="me" bookId="b1" />);
  return { ...made, rerender: (next: boolean) => view.rerender(<PracticeAfterTour running={next} userId="me" bookId="b1" />) };
}

const question = () => screen.queryByRole('dialog', { name: 'Keep your practice note?' });

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  localStorage.clear();
  clearPracticeMemory();
});

describe('the question after a tour', () => {
  it('waits while a tour runs, then shows 600 ms after it ends, without taking the page', () => {
    practised('made');
    const view = mount(undefined, true);
    act(() => void vi.advanceTimersByTime(5000));
    expect(question()).toBeNull();
    view.rerender(false);
    act(() => void vi.advanceTimersByTime(PRACTICE_QUESTION_DELAY_MS - 1));
    expect(question()).toBeNull();
    act(() => void vi.advanceTimersByTime(1));
    const shown = question();
    expect(shown?.getAttribute('aria-modal')).toBe('false');
    expect(shown?.hasAttribute('data-hide-tour-help')).toBe(true);
    expect(shown?.textContent).toContain('The tour made a note on page 3, on “Quillmere Demo”, for you to practise with.');
    // Another tour puts it away; it comes back once that one ends.
    view.rerender(true);
    expect(question()).toBeNull();
  });

  it('Keep lets the note go for good', () => {
    practised('made');
    const { requests } = mount();
    act(() => void vi.advanceTimersByTime(PRACTICE_QUESTION_DELAY_MS));
    fireEvent.click(screen.getByRole('button', { name: 'Keep it' }));
    expect(question()).toBeNull();
    expect(practiceNotes('me').pendingIn('b1')).toEqual([]);
    expect(requests.filter((request) => request.method === 'DELETE')).toEqual([]);
  });

  it('Delete removes the comment, then the note, and lets it go', async () => {
    practised('made');
    const { requests, store } = mount();
    act(() => void vi.advanceTimersByTime(PRACTICE_QUESTION_DELAY_MS));
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Delete it' })));
    expect(requests.filter((request) => request.method === 'DELETE').map((request) => request.url)).toEqual([
      expect.stringContaining('/api/v14/delete/comment?id=c1'),
      expect.stringContaining('/api/v14/delete/annotation?id=made'),
    ]);
    expect(store.getState().AnnotationsState.annotations.map((held) => held.id)).toEqual(['had']);
    expect(question()).toBeNull();
    expect(practiceNotes('me').pendingIn('b1')).toEqual([]);
  });

  it('offline, a note whose comment delete failed is kept, still pending, and the failure is said', async () => {
    practised('made');
    const { requests, store } = mount((request) => (request.method === 'DELETE' ? jsonAnswer({ error: 'offline' }, 503) : jsonAnswer({ result: {} })));
    act(() => void vi.advanceTimersByTime(PRACTICE_QUESTION_DELAY_MS));
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Delete it' })));
    expect(requests.filter((request) => request.method === 'DELETE').map((request) => request.url)).toEqual([expect.stringContaining('/delete/comment?id=c1')]);
    expect(store.getState().AnnotationsState.annotations.map((held) => held.id)).toContain('made');
    expect(screen.getByRole('alert').textContent).toBe('The note couldn’t be deleted. Check your connection and try again.');
    expect(practiceNotes('me').pendingIn('b1').map((entry) => entry.id)).toEqual(['made']);
    expect(screen.getByRole('button', { name: 'Delete it' })).toHaveProperty('disabled', false);
  });

  it('forgets a pending note made before its practice began, without asking', () => {
    vi.setSystemTime(BEGAN + 60_000);
    localStorage.setItem(practiceKey('me'), JSON.stringify({ pending: [{ id: 'had', book: 'b1', since: BEGAN }] }));
    mount();
    act(() => void vi.advanceTimersByTime(PRACTICE_QUESTION_DELAY_MS));
    expect(question()).toBeNull();
    expect(localStorage.getItem(practiceKey('me'))).toBeNull();
  });
});
