import { describe, expect, it } from 'vitest';
import { book, cloud } from './fixtures.test-helper';
import { LIBRARY_FIRST_VISIT_TOURS, LIBRARY_TARGETS, LIBRARY_TOUR_PIECES, libraryFacts, plannedSteps, searchShortcut, tourCloudAndBook, type LibraryTourContext } from './libraryTour';
import type { CloudWithBooks } from './specialClouds';

const card = (id: string, books: ReturnType<typeof book>[]): CloudWithBooks => ({ ...cloud(id, id), bookData: books, order: 0 }) as CloudWithBooks;
const context = (role: string, library: LibraryTourContext['library'], apple = false): LibraryTourContext => ({ role, platform: 'desktop', apple, library });
const piece = (id: string) => LIBRARY_TOUR_PIECES.find((p) => p.id === id)!;
const stepIds = (id: string, c: LibraryTourContext) => plannedSteps(piece(id), c).map((s) => s.id);

describe('the library tour pieces', () => {
  it('are listed in their order, each version 1 on the clouds page, pointing only at names the page sets', () => {
    expect(LIBRARY_TOUR_PIECES.map((p) => [p.id, p.title, !!p.unlisted])).toEqual([
      ['library.whatsNew', 'What’s new on your clouds page', true],
      ['library.openBook', 'Into a book', true],
      ['library.pageControls', 'Cloud options', false],
      ['library.cloud', 'Clouds', false],
      ['library.bookTile', 'Books', false],
      ['library.search', 'Search', false],
      ['library.layout', 'Layout and settings', false],
    ]);
    for (const p of LIBRARY_TOUR_PIECES) {
      expect([p.version, p.route, p.area]).toEqual([1, '/', 'library']);
      for (const s of p.steps) for (const target of [s.target, s.fallbackTarget]) if (target) expect(LIBRARY_TARGETS).toContain(target);
    }
  });

  const withPdf = { clouds: 3, books: 4, firstPdf: { route: '/read/c/b', title: 'Demo Reader' } };
  const empty = { clouds: 1, books: 0 };
  it.each([
    ['library.whatsNew', 'Student', withPdf, ['cloud', 'reorder', 'search', 'layout', 'notifications', 'account', 'myContent', 'open']],
    ['library.whatsNew', 'Teacher', { clouds: 1, books: 2 }, ['cloud', 'actions', 'search', 'layout', 'notifications', 'approval', 'account', 'myContent']],
    ['library.openBook', 'Student', { clouds: 1, books: 1 }, []],
    ['library.pageControls', 'Student', { clouds: 1, books: 1 }, ['refresh', 'collapse']],
    ['library.pageControls', 'Teacher', withPdf, ['refresh', 'new', 'reorder', 'collapse']],
    ['library.cloud', 'Student', withPdf, ['cloud', 'fold']],
    ['library.cloud', 'Teacher', empty, ['empty-staff', 'actions']],
    ['library.bookTile', 'Student', empty, []],
  ])('%s for a %s', (id, role, library, steps) => {
    expect(stepIds(id, context(role, library))).toEqual(steps);
  });

  it('offers the two first-visit tours', () => {
    expect(LIBRARY_FIRST_VISIT_TOURS.map((t) => [t.id, t.title])).toEqual([
      ['getting-started', 'Getting started'],
      ['whats-new-2027', 'What’s new in 2027'],
    ]);
  });

  it('writes the shortcut for the keyboard in use, and names the book it opens', () => {
    expect(plannedSteps(piece('library.search'), context('Student', withPdf, true))[0].body).toContain('⌘ + K');
    expect(plannedSteps(piece('library.search'), context('Student', withPdf))[0].body).toContain('Ctrl + K');
    expect(searchShortcut(false)).toBe('Ctrl + K');
    expect(plannedSteps(piece('library.openBook'), context('Student', withPdf))[0].body).toBe('Select Next to open “Demo Reader” and check out the reader.');
  });
});

describe('the tour cloud and book', () => {
  const epub = book('e1', { title: 'Story', pdfURI: undefined, downloadURI: 'https://x.test/s.epub' });
  const locked = book('l1', { title: 'Locked', pdfURI: undefined });
  const pdf = book('p1', { title: 'Atlas', pdfURI: undefined, downloadURI: 'https://x.test/atlas.pdf' });
  it.each([
    ['the first cloud with an available PDF', [card('a', [epub]), card('b', [locked, pdf])], { cloudId: 'b', bookId: 'p1', title: 'Atlas', isPdf: true }],
    ['else the first available book', [card('a', [locked]), card('b', [epub])], { cloudId: 'b', bookId: 'e1', title: 'Story', isPdf: false }],
    ['none without books', [card('a', [])], undefined],
  ])('%s', (_case, cards, found) => {
    expect(tourCloudAndBook(cards)).toEqual(found);
  });
  it('reports the facts, counting a book in two clouds once', () => {
    expect(libraryFacts([card('a', [pdf]), card('b', [pdf, epub])])).toEqual({ clouds: 2, books: 2, firstPdf: { route: '/read/a/p1', title: 'Atlas' } });
  });
});
