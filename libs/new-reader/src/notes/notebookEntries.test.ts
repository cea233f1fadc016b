import { describe, expect, it } from 'vitest';
import {
  authorName,
  entryAnnotation,
  notebookEmptyText,
  notebookEntries,
  notebookView,
  searchText,
  stripEmptyText,
  type LoadState,
  type NotebookAnnotation,
  type NotebookComment,
  type NotebookEntry,
} from './notebookEntries';
import { commentCount } from './itemThreads';
import { groupComments } from './threads';
import { BOTH, NEITHER, type Who } from './who';

const ME = 'u-me';
const MINE: Who = { mine: true, shared: false };
const SHARED: Who = { mine: false, shared: true };

const hl = (id: string, page: number, y: number, fields: Partial<NotebookAnnotation> = {}): NotebookAnnotation => ({
  id,
  type: 'Text',
  author: ME,
  location: { pageNumber: page },
  data: { rects: [{ y }] },
  ...fields,
});
const item = (id: string, page: number, created: string, fields: Partial<NotebookAnnotation> = {}): NotebookAnnotation => ({
  id,
  type: 'Path',
  author: ME,
  created,
  location: { pageNumber: page },
  data: { rect: { y: 0 } },
  ...fields,
});
const ids = (entries: NotebookEntry[]) => entries.map((e) => entryAnnotation(e).id);

describe('notebookEntries', () => {
  it('orders a PDF book by page, highlights down the page first, then items as they were made', () => {
    const annotations = [hl('h2', 2, 50), hl('h1-low', 1, 300), hl('h1-high', 1, 10), hl('gone', 1, 1, { deleted: true })];
    const items = [item('i1-late', 1, '2026-02-01'), item('i1-early', 1, '2026-01-01'), item('i3', 3, '2026-01-01'), item('no-page', 0, '2026-01-01')];
    expect(ids(notebookEntries(annotations, items, new Map()))).toEqual(['h1-high', 'h1-low', 'i1-early', 'i1-late', 'h2', 'i3']);
  });

  it('places EPUB highlights by their CFI, falling back to the saved page plus one, in CFI order', () => {
    const pages: Record<string, number> = { '/4/2': 3, '/4/8': 3, '/6/2': 1 };
    const placing = {
      pageOfCfi: (cfi: string) => {
        if (cfi === '/bad') throw new Error('not in this book');
        return pages[cfi];
      },
      compareCfi: (a: string, b: string) => {
        if (a === '/9/9' || b === '/9/9') throw new Error('cannot compare');
        return a < b ? -1 : a > b ? 1 : 0;
      },
    };
    const annotations = [
      hl('p3-later', 0, 0, { location: { pageNumber: 0, range: '/4/8' } }),
      hl('p3-first', 0, 0, { location: { pageNumber: 0, range: '/4/2' } }),
      hl('p1', 0, 0, { location: { pageNumber: 0, range: '/6/2' } }),
      hl('unplaced', 1, 0, { location: { pageNumber: 1, range: '/bad' } }),
      hl('no-cfi', 1, 0),
    ];
    const entries = notebookEntries(annotations, [], new Map(), placing);
    expect(entries.map((e) => [entryAnnotation(e).id, e.pageNumber])).toEqual([
      ['p1', 1],
      ['unplaced', 2],
      ['p3-first', 3],
      ['p3-later', 3],
    ]);
  });
});

describe('searching and filtering the notebook', () => {
  const people = { u2: { firstName: 'Noor', lastName: 'Haddad' } };
  const annotations = [
    hl('mine', 1, 10, { selectedText: 'The Water Cycle', text: 'evaporation first' }),
    hl('theirs', 1, 20, { author: 'u2', selectedText: 'clouds form' }),
  ];
  const items = [
    item('box', 2, '1', { type: 'OverlayText', data: { rect: { y: 0 }, text: '<p>Rain&nbsp;falls</p>' } }),
    item('sketch', 2, '2', { author: 'u2' }),
  ];
  const comments = groupComments<NotebookComment>([{ subjectId: 'theirs', subjectType: 'Annotation', created: '1', text: 'Condensation!' }]);
  const entries = notebookEntries(annotations, items, comments);
  const texts = new Map(entries.map((e) => [e, searchText(e, authorName(entryAnnotation(e).author, ME, people))]));

  it.each<[string, string, Who, string[], { mine: number; shared: number }]>([
    ['no search lists everything', '', BOTH, ['mine', 'theirs', 'box', 'sketch'], { mine: 2, shared: 2 }],
    ['words in any order and case, across text and note', 'FIRST water', BOTH, ['mine'], { mine: 1, shared: 0 }],
    ['a comment’s text', 'condensation', BOTH, ['theirs'], { mine: 0, shared: 1 }],
    ['the author’s name', 'noor', BOTH, ['theirs', 'sketch'], { mine: 0, shared: 2 }],
    ['a text box’s words, tags and spaces tidied', 'falls rain', BOTH, ['box'], { mine: 1, shared: 0 }],
    ['an item’s label', 'drawing', BOTH, ['sketch'], { mine: 0, shared: 1 }],
    ['every word must match', 'water condensation', BOTH, [], { mine: 0, shared: 0 }],
    ['counts ignore the filter', '', SHARED, ['theirs', 'sketch'], { mine: 2, shared: 2 }],
    ['nothing listed with both off', '', NEITHER, [], { mine: 2, shared: 2 }],
  ])('%s', (_name, query, who, listed, counts) => {
    const view = notebookView(entries, texts, query, who, ME);
    expect(ids(view.listed)).toEqual(listed);
    expect(view.counts).toEqual(counts);
  });

  it.each([
    [ME, 'You'],
    ['u2', 'Noor Haddad'],
    ['u-unknown', 'Cloud member'],
    [undefined, 'Cloud member'],
  ])('names %s as %s', (author, name) => {
    expect(authorName(author, ME, people)).toBe(name);
  });
});

describe('empty texts', () => {
  it.each<[string, number, LoadState, string, Who, string]>([
    ['loading comes first', 0, 'loading', 'x', NEITHER, 'Loading notes…'],
    ['then a failed load', 0, 'failed', 'x', NEITHER, 'Notes couldn’t be loaded. Check your connection, then close this and open it again.'],
    ['then an empty book', 0, 'loaded', 'x', NEITHER, 'No highlights or annotations in this book yet. Select some text to make one.'],
    ['a refresh over entries says what filters them', 3, 'loading', 'frogs', BOTH, 'Nothing matches your search.'],
    ['both off', 3, 'loaded', ' ', NEITHER, 'Turn on Mine or Shared with me to list annotations.'],
    ['mine only', 3, 'loaded', '', MINE, "You haven't annotated this book yet."],
    ['shared only', 3, 'loaded', '', SHARED, 'Nobody has shared anything in this book with you yet.'],
  ])('notebook: %s', (_name, entries, load, query, who, text) => {
    expect(notebookEmptyText(entries, load, query, who)).toBe(text);
  });

  it.each<[string, number, LoadState, Who, string]>([
    ['loading', 0, 'loading', BOTH, 'Loading notes…'],
    ['failed', 0, 'failed', BOTH, 'Notes couldn’t be loaded. Check your connection.'],
    ['an empty page', 0, 'loaded', NEITHER, 'No highlights or notes on this page yet.'],
    ['both off', 2, 'loaded', NEITHER, 'Turn on Mine or Shared with me to list them.'],
    ['mine only', 2, 'loaded', MINE, 'Nothing of yours on this page.'],
    ['shared only', 2, 'loaded', SHARED, 'Nothing shared with you on this page.'],
  ])('strip: %s', (_name, threads, load, who, text) => {
    expect(stripEmptyText(threads, load, who)).toBe(text);
  });

  it.each([
    [0, ''],
    [1, '1 comment'],
    [2, '2 comments'],
  ])('%i comments read "%s"', (n, text) => {
    expect(commentCount(n)).toBe(text);
  });
});
