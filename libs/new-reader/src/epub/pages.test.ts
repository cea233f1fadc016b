import { beforeAll, describe, expect, it } from 'vitest';
import { epubInitialPlace, pageOfCfi, pageStartCfi, parseSavedPages } from './pages';
import { loadEpubRenderer } from './renderer';

// Three pages in the second section of the spine, and one in the fourth.
const STARTS = [
  'epubcfi(/6/4!/4/2,/1:0,/1:1000)',
  'epubcfi(/6/4!/4/2,/1:1000,/1:2000)',
  'epubcfi(/6/4!/4/6,/1:10,/1:900)',
  'epubcfi(/6/8!/4/2,/1:0,/1:500)',
];

beforeAll(async () => {
  await loadEpubRenderer();
});

describe('pageOfCfi', () => {
  it.each([
    ['before the first start (an earlier section)', 'epubcfi(/6/2!/4/2/1:5)', 1],
    ['on the first start', 'epubcfi(/6/4!/4/2/1:0)', 1],
    ['inside the first page', 'epubcfi(/6/4!/4/2/1:999)', 1],
    ['on the second start', 'epubcfi(/6/4!/4/2/1:1000)', 2],
    ['between starts, in a later paragraph', 'epubcfi(/6/4!/4/4/1:3)', 2],
    ['a range, by where it starts', 'epubcfi(/6/4!/4/6,/1:20,/1:40)', 3],
    ['in a section between two pages', 'epubcfi(/6/6!/4/2/1:0)', 3],
    ['after the last start', 'epubcfi(/6/10!/4/2/1:0)', 4],
  ])('%s', (_, cfi, page) => {
    expect(pageOfCfi(STARTS, cfi)).toBe(page);
  });

  it.each([
    ['no pages', [], 'epubcfi(/6/4!/4/2/1:0)'],
    ['no place', STARTS, undefined],
    ['a place that is no CFI', STARTS, '12'],
    ['a malformed CFI', STARTS, 'epubcfi(garbage'],
    ['a CFI the comparison cannot read', STARTS, 'epubcfi()'],
  ] as [string, string[], string | undefined][])('none for %s', (_, starts, cfi) => {
    expect(pageOfCfi(starts, cfi)).toBeUndefined();
  });
});

describe('the place a book opens at', () => {
  const saved = 'epubcfi(/6/8!/4/2/1:7)';
  it.each([
    ['the link’s CFI first', 'epubcfi(/6/4!/4/6/1:50)', saved, 'epubcfi(/6/4!/4/6/1:50)'],
    ['a page number from 1 as that page’s start', '2', saved, STARTS[1]],
    ['page 0 as the first page', '0', saved, STARTS[0]],
    ['a page the book lacks: the beginning', '99', saved, undefined],
    ['no link: the saved CFI', undefined, saved, saved],
    ['a link that is neither: the saved CFI', 'chapter-3', saved, saved],
    ['a saved place that is no CFI (a PDF page): the beginning', undefined, '1', undefined],
  ])('%s', (_, link, savedPlace, expected) => {
    expect(epubInitialPlace(link, savedPlace, STARTS)).toBe(expected);
  });

  it('a page number without pages opens at the beginning', () => {
    expect(epubInitialPlace('3', saved, [])).toBeUndefined();
    expect(pageStartCfi([], 1)).toBeUndefined();
  });
});

describe('a saved page list', () => {
  it.each([
    ['a JSON array of CFIs', JSON.stringify(STARTS), STARTS],
    ['not JSON', '[epubcfi(/6/2!/4)', undefined],
    ['a JSON object', '{"pages":[]}', undefined],
    ['an empty list', '[]', undefined],
    ['an entry that is no CFI', JSON.stringify([STARTS[0], 12]), undefined],
    ['nothing', undefined, undefined],
  ])('%s', (_, saved, expected) => {
    expect(parseSavedPages(saved)).toEqual(expected);
  });
});
