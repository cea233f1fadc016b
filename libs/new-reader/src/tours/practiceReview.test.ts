import type { Annotation, Comment } from '@quillmere/data';
import { describe, expect, it, vi } from 'vitest';
import { deletePracticeNotes, newestPracticeNote, practiceQuestionText, reviewPending } from './practiceReview';

const BEGAN = Date.parse('2026-05-01T10:00:00Z');
const at = (seconds: number) => new Date(BEGAN + seconds * 1000).toISOString();

const note = (id: string, fields: Partial<Annotation> = {}): Annotation =>
  ({ id, author: 'me', book: 'b1', created: at(5), clientCreated: at(5), deleted: false, selectedText: 'words', location: { pageNumber: 2 }, ...fields }) as Annotation;

const comment = (id: string, subjectId: string, authorId = 'me'): Comment => ({ id, subjectId, authorId, deleted: false }) as Comment;

describe('the note a practice takes without being told which', () => {
  const scope = { userId: 'me', bookId: 'b1', since: BEGAN, before: ['had'] };
  it.each([
    ['the newest of the own notes made since', [note('a', { clientCreated: at(1) }), note('b', { clientCreated: at(9) }), note('c', { clientCreated: at(4) })], 'b'],
    ['made exactly as it began', [note('a', { clientCreated: at(0) })], 'a'],
    ['none made since', [note('a', { clientCreated: at(-1), created: at(-1) })], undefined],
    ['a note the user had when it began, whatever its time says', [note('had', { clientCreated: at(30) })], undefined],
    ["someone else's note", [note('a', { author: 'teacher' })], undefined],
    ['a note in another book', [note('a', { book: 'b2' })], undefined],
    ['a deleted note', [note('a', { deleted: true })], undefined],
    ['the server time where the client gave none', [note('a', { clientCreated: undefined, created: at(2) }), note('b', { clientCreated: 'not a time', created: at(3) })], 'b'],
  ])('%s', (_, notes, expected) => {
    expect(newestPracticeNote(notes, scope)).toBe(expected);
  });
});

describe('the pending notes of a book, once its notes are loaded', () => {
  const pending = (id: string, book = 'b1', since = BEGAN) => ({ id, book, since });

  it('asks about what the practice made, leaves what is not held, and forgets what it cannot be sure of', () => {
    const notes = [
      note('later', { clientCreated: at(20) }),
      note('made', { clientCreated: at(10) }),
      note('old', { clientCreated: at(-60), created: at(-60) }),
      note('theirs', { author: 'teacher' }),
      note('gone', { deleted: true }),
    ];
    const entries = [pending('later'), pending('made'), pending('old'), pending('theirs'), pending('gone'), pending('unloaded')];
    const { ask, forget } = reviewPending(entries, notes, 'me');
    expect(ask.map((held) => held.id)).toEqual(['made', 'later']);
    expect(forget).toEqual(['old', 'theirs']);
  });

  it('leaves every entry while the book’s notes are not loaded', () => {
    expect(reviewPending([pending('made')], [], 'me')).toEqual({ ask: [], forget: [] });
  });
});

describe('the question after a tour', () => {
  it.each([
    ['page and words', [note('a', { selectedText: 'Quillmere Demo', location: { pageNumber: 3 } })], 'The tour made a note on page 3, on “Quillmere Demo”, for you to practise with.'],
    ['words without a page', [note('a', { selectedText: 'the   plants\nof', location: {} as Annotation['location'] })], 'The tour made a note on “the plants of” for you to practise with.'],
    ['a page without words', [note('a', { selectedText: '', location: { pageNumber: 1 } })], 'The tour made a note on page 1 for you to practise with.'],
  ])('one note: %s', (_, notes, opening) => {
    const text = practiceQuestionText(notes);
    expect(text.title).toBe('Keep your practice note?');
    expect(text.body).toBe(`${opening} Keep it with your other notes, or delete it with its comments.`);
    expect([text.keep, text.remove]).toEqual(['Keep it', 'Delete it']);
  });

  it('shortens the words to 60 characters with an ellipsis', () => {
    const long = 'a'.repeat(30) + ' ' + 'b'.repeat(40);
    const quote = /“(.*)”/.exec(practiceQuestionText([note('a', { selectedText: long })]).body)?.[1] ?? '';
    expect(quote).toHaveLength(60);
    expect(quote.endsWith('…')).toBe(true);
    expect(practiceQuestionText([note('a', { selectedText: 'x'.repeat(60) })]).body).toContain(`“${'x'.repeat(60)}”`);
  });

  it('speaks of them for several', () => {
    const text = practiceQuestionText([note('a'), note('b')]);
    expect(text.title).toBe('Keep your practice notes?');
    expect(text.body.startsWith('The tour made these notes for you to practise with.')).toBe(true);
    expect([text.keep, text.remove]).toEqual(['Keep them', 'Delete them']);
  });
});

describe('deleting practice notes', () => {
  it('deletes the user’s own comments on each note, then the note', async () => {
    const calls: string[] = [];
    const result = await deletePracticeNotes([note('n1'), note('n2')], [comment('c1', 'n1'), comment('c2', 'n1', 'teacher'), comment('c3', 'n2'), comment('c4', 'other')], 'me', {
      deleteComment: async (held) => void calls.push(`comment ${held.id}`),
      deleteAnnotation: async (held) => void calls.push(`note ${held.id}`),
    });
    expect(calls).toEqual(['comment c1', 'note n1', 'comment c3', 'note n2']);
    expect(result).toEqual({ deleted: ['n1', 'n2'], failed: [] });
  });

  it('keeps a note whose comment could not be deleted, and goes on with the others', async () => {
    const deleteAnnotation = vi.fn(async (_note: Annotation) => undefined);
    const result = await deletePracticeNotes([note('n1'), note('n2')], [comment('c1', 'n1')], 'me', {
      deleteComment: () => Promise.reject(new Error('offline')),
      deleteAnnotation,
    });
    expect(deleteAnnotation.mock.calls.map(([held]) => held.id)).toEqual(['n2']);
    expect(result).toEqual({ deleted: ['n2'], failed: ['n1'] });
  });

  it('reports a note whose own delete failed', async () => {
    const result = await deletePracticeNotes([note('n1')], [], 'me', { deleteComment: async () => undefined, deleteAnnotation: () => Promise.reject(new Error('503')) });
    expect(result).toEqual({ deleted: [], failed: ['n1'] });
  });
});
