import { describe, expect, it } from 'vitest';
import { createPickupEchoFilter, dragAnnouncements } from './dragTexts';
import { book } from './fixtures.test-helper';
import { contentUrlOf, isBookAvailable, tileLabel, tileTypeOf } from './tileModel';
import { getTileType } from './tileType';

describe('getTileType', () => {
  it.each([
    ['https://h.test/a.EPUB', 'EPUB'],
    ['https://h.test/a.pdf', 'PDF'],
    ['https://h.test/a.pdf?x=1', 'WEB'],
    ['https://h.test/a.jpeg', 'IMAGE'],
    ['https://h.test/a.svg', 'IMAGE'],
    ['https://h.test/a.docx', 'DOCX'],
    ['https://h.test/a.pptx', 'PPTX'],
    ['https://h.test/a.xlsx', 'XLSX'],
    ['https://h.test/a.m4a', 'AUDIO'],
    ['https://h.test/a.webm', 'VIDEO'],
    ['https://h.test/page', 'WEB'],
  ])('%s is %s', (url, type) => {
    expect(getTileType(url)).toBe(type);
  });
});

describe('tile model', () => {
  const qms = { resources: [{ type: 'Bookbytes', fileName: 'f', fileExt: 'epub', version: 1, mimeType: '', finalFileSize: 0, srcChecksum: '', minor: 0, longId: '' }] };
  it.each([
    ['a download address', { downloadURI: 'https://h.test/a.pdf', pdfURI: null }, true, 'PDF'],
    ['a usable pdf address only', { downloadURI: null, pdfURI: 'https://h.test/a.pdf' }, true, 'Website'],
    ['only qmsData', { downloadURI: null, pdfURI: null, qmsData: qms }, true, 'ePub'],
    ['nothing to open', { downloadURI: null, pdfURI: 'nonBook', qmsData: null }, false, 'Website'],
  ])('a book with %s', (_name, fields, available, label) => {
    const item = book('b', fields);
    expect(isBookAvailable(item)).toBe(available);
    expect(tileLabel(tileTypeOf(item))).toBe(label);
  });

  it('prefers the latest book file resource over the download address', () => {
    const item = book('b', { downloadURI: 'https://h.test/a.pdf', qmsData: qms });
    expect(contentUrlOf(item)).toMatch(/\/qms\/bookbytes\/f\.epub$/);
  });
});

describe('drag announcements', () => {
  const names: Record<string, string> = { a: 'Alpha', b: '' };
  const clouds = dragAnnouncements({ ids: ['a', 'b', 'c'], nameOf: (id) => names[id], fallbackName: 'Cloud' });
  const books = dragAnnouncements({ ids: ['a', 'b'], nameOf: (id) => names[id], fallbackName: 'Book', containerName: 'Year 9' });
  it.each([
    [clouds.onDragStart('a'), 'Picked up Alpha, in position 1 of 3.'],
    [clouds.onDragOver('b', 'c'), 'Cloud moved to position 3 of 3.'],
    [clouds.onDragOver('a', undefined), 'Alpha is outside the list.'],
    [books.onDragOver('a', undefined), 'Alpha is outside Year 9.'],
    [clouds.onDragEnd('a', 'c'), 'Dropped Alpha in position 3 of 3.'],
    [clouds.onDragEnd('a', 'a'), 'Dropped Alpha. Its place has not changed.'],
    [books.onDragCancel('b'), 'Cancelled. Book is back in position 2 of 2.'],
  ])('%s', (text, expected) => {
    expect(text).toBe(expected);
  });

  it('leaves unsaid only the report of the own place that follows a pick-up', () => {
    const filter = createPickupEchoFilter();
    expect(filter.isEcho('a', 'a')).toBe(false);
    filter.pickedUp();
    expect(filter.isEcho('a', 'a')).toBe(true);
    // Moved away and back again: both are moves to announce.
    expect(filter.isEcho('a', 'b')).toBe(false);
    expect(filter.isEcho('a', 'a')).toBe(false);
    // Picked up and reported elsewhere at once (the list scrolled under it): announced.
    filter.pickedUp();
    expect(filter.isEcho('a', 'b')).toBe(false);
  });
});
