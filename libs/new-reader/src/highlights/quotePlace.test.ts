import { describe, expect, it } from 'vitest';
import { quotePdfPage, readerViewTarget } from './quotePlace';

describe('the PDF page of the card’s quote', () => {
  it.each([
    ['a new selection on page 3', true, 3, undefined, 3],
    ['an open highlight on page 7', true, undefined, 7, 7],
    ['a selection wins over a stale highlight', true, 2, 9, 2],
    ['a stored page of 0', true, undefined, 0, undefined],
    ['an EPUB page from 0 is no PDF page', false, 0, undefined, undefined],
  ])('%s', (_case, isPdf, selectionPage, highlightPage, expected) => {
    expect(quotePdfPage(isPdf, selectionPage, highlightPage)).toBe(expected);
  });
});

describe('where reader view opens for the card’s quote', () => {
  // The book's pages as the reader counts them, from 1.
  const pageOfCfi = (cfi: string) => ({ 'epubcfi(/6/4!/4/2/1:0)': 1, 'epubcfi(/6/8!/4/10/1:12)': 5 })[cfi];

  it.each([
    ['a PDF selection opens at its page with the quote', { isEpub: false, pdfPage: 4, cfi: undefined, quote: 'conservation of rivers' }, { page: 4, text: 'conservation of rivers' }],
    // The card's own EPUB page counts from 0: reader view is given the reader's page of the CFI.
    ['an EPUB quote opens at the page of its CFI', { isEpub: true, pdfPage: undefined, cfi: 'epubcfi(/6/8!/4/10/1:12)', quote: 'harbour' }, { page: 5, text: 'harbour' }],
    ['the first EPUB page', { isEpub: true, pdfPage: undefined, cfi: 'epubcfi(/6/4!/4/2/1:0)', quote: 'Chapter' }, { page: 1, text: 'Chapter' }],
    ['a highlight without its quote opens at the page alone', { isEpub: false, pdfPage: 2, cfi: undefined, quote: '  ' }, { page: 2 }],
    ['EPUB pages not known yet: no place', { isEpub: true, pdfPage: undefined, cfi: 'epubcfi(/6/2!/4/1:0)', quote: 'x' }, undefined],
    ['an EPUB quote without a CFI: no place', { isEpub: true, pdfPage: 3, cfi: undefined, quote: 'x' }, undefined],
    ['a PDF without a page: no place', { isEpub: false, pdfPage: undefined, cfi: undefined, quote: 'x' }, undefined],
  ])('%s', (_case, input, expected) => {
    expect(readerViewTarget({ ...input, pageOfCfi })).toEqual(expected);
  });
});
