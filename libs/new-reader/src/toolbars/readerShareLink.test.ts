import { describe, expect, it } from 'vitest';
import { readerShareLink } from './readerShareLink';

describe('readerShareLink', () => {
  const desktop = { native: true, tezra: false, test: false, origin: 'vessa://localhost' };

  it.each([
    ['the product web app from the desktop program', desktop, 'https://app.quillmere.com/read/c1/b1?p=12'],
    ['the test web app from a test build', { ...desktop, test: true }, 'https://app.quillmere-test.com/read/c1/b1?p=12'],
    ['the edition web app for the edition brand', { ...desktop, tezra: true }, 'https://ebooks.tezra.com/read/c1/b1?p=12'],
    ['the page origin in a browser', { ...desktop, native: false, origin: 'https://school.quillmere.com' }, 'https://school.quillmere.com/read/c1/b1?p=12'],
  ])('leads to %s', (_name, environment, link) => {
    expect(readerShareLink('c1', 'b1', '12', environment)).toBe(link);
  });

  it.each([undefined, ''])('has no place without a location (%j)', (location) => {
    expect(readerShareLink('c1', 'b1', location, desktop)).toBe('https://app.quillmere.com/read/c1/b1');
  });

  it('encodes an EPUB place so it reads back unchanged', () => {
    const link = readerShareLink('c1', 'b1', 'epubcfi(/6/4!/4/2:10)', desktop);
    expect(new URL(link).searchParams.get('p')).toBe('epubcfi(/6/4!/4/2:10)');
  });

  it('outside the program links to the page it runs on', () => {
    expect(readerShareLink('c1', 'b1', '3')).toBe(`${window.location.origin}/read/c1/b1?p=3`);
  });
});
