import { beforeAll, describe, expect, it } from 'vitest';
import { epubBookmarkPlace } from '../modals/bookmarkRecord';
import { epubBookmarkLabel } from './EpubViewer';
import { epubPageOfCfi, setEpubPageStarts } from './pages';
import { loadEpubRenderer } from './renderer';

const STARTS = ['epubcfi(/6/2!/4/2,/1:0,/1:1000)', 'epubcfi(/6/2!/4/2,/1:1000,/1:2000)', 'epubcfi(/6/4!/4/2,/1:0,/1:800)'];
const book = {};

beforeAll(async () => {
  await loadEpubRenderer();
  setEpubPageStarts(book, STARTS);
});

describe('EPUB bookmark labels', () => {
  it.each([
    ['a CFI is labelled with its page', 'epubcfi(/6/2!/4/2/1:1500)', '2'],
    ['a page start is labelled with its own page', STARTS[2], '3'],
    ['digits are a page index from 0', '0', '1'],
    ['digits name the page after the index', '4', '5'],
    ['any other place is its own label', 'chapter-2', 'chapter-2'],
    ['a CFI outside the pages keeps its text', 'epubcfi(broken', 'epubcfi(broken'],
  ])('%s', (_, location, label) => {
    expect(epubBookmarkLabel(book, location)).toBe(label);
  });
});

describe('the place a new EPUB bookmark stores', () => {
  const pageOf = (cfi: string) => epubPageOfCfi(book, cfi);
  it.each([
    ['the selection’s CFI, labelled with its page', { location: 'epubcfi(/6/4!/4/2,/1:10,/1:20)' }, '0', 'epubcfi(/6/4!/4/2,/1:10,/1:20)', '3'],
    ['without a selection, the start of the page being read', undefined, '1', STARTS[1], '2'],
    ['a selection without a CFI counts as none', { location: '12' }, '0', STARTS[0], '1'],
  ])('%s', (_, selection, readerPlace, location, label) => {
    expect(epubBookmarkPlace(selection, readerPlace, STARTS, pageOf)).toEqual({ location, label });
  });

  it('without pages it stores nothing and names the reader’s page', () => {
    expect(epubBookmarkPlace(undefined, '4', [], pageOf)).toEqual({ location: '', label: '5' });
  });
});
