import { libraryTourPieces } from '@quillmere/clouds-and-content';
import { readerTourPieces, readerViewTourPieces } from '@quillmere/new-reader';
import { checkTourRegistry, planRun, registerTourPieces, registerTours, type TourArea, type TourContext, type TourPiece } from '@quillmere/tour';
import { beforeAll, describe, expect, it } from 'vitest';
import { APP_TOURS } from './tours';

beforeAll(() => {
  registerTourPieces([...libraryTourPieces, ...readerTourPieces, ...readerViewTourPieces] as unknown as TourPiece[]);
  registerTours(APP_TOURS);
});

const context = (role: string, library: unknown): TourContext => ({ role, has: () => false, platform: 'desktop', width: 'desktop', online: true, library });
const onHome = (area: TourArea) => area === 'library';
const keys = (id: string, c: TourContext) => planRun(id, { context: c, mounted: onHome }).map((step) => step.key);

const withPdf = { clouds: 2, books: 3, firstPdf: { route: '/read/c1/b1', title: 'Demo Reader' } };
const epubOnly = { clouds: 1, books: 1 };
const empty = { clouds: 1, books: 0 };

describe('the tours of the whole app', () => {
  it('name only pieces and steps the areas register', () => {
    expect(checkTourRegistry()).toEqual([]);
  });

  it.each([
    // From the home page with a PDF, the tour goes on into the reader (its gates are checked there).
    [
      'getting-started',
      'Student',
      withPdf,
      [
        'intro:getting-started',
        'library.cloud:cloud',
        'library.bookTile:open',
        'library.bookTile:about',
        'library.search:search',
        'library.layout:account',
        'library.openBook:open',
        'reader.basics:bars',
        'reader.basics:back',
        'reader.basics:pages',
      ],
    ],
    // Without a PDF it stays on the home page: no "Into a book", nothing of the reader.
    ['getting-started', 'Teacher', epubOnly, ['intro:getting-started', 'library.cloud:cloud-staff', 'library.bookTile:open', 'library.bookTile:about', 'library.search:search', 'library.layout:account']],
    ['getting-started', 'Teacher', empty, ['intro:getting-started', 'library.cloud:empty-staff', 'library.search:search', 'library.layout:account']],
    ['library', 'Student', empty, ['library.cloud:empty', 'library.pageControls:refresh', 'library.pageControls:collapse', 'library.search:search', 'library.layout:layout', 'library.layout:account']],
  ])('%s for a %s', (id, role, library, expected) => {
    const planned = keys(id, context(role, library));
    expect(planned.slice(0, expected.length)).toEqual(expected);
    expect(planned.at(-1)).toBe(`outro:${id}`);
    if (!(library as { firstPdf?: unknown }).firstPdf) expect(planned.some((key) => key.startsWith('reader'))).toBe(false);
  });

  it('offers the clouds detour from the first cloud card, keyed under it', () => {
    const planned = planRun('getting-started', { context: context('Student', withPdf), mounted: onHome });
    expect(planned.find((step) => step.key === 'library.cloud:cloud')?.detour?.label).toBe('More about clouds');
  });
});
