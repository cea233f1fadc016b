import { describe, expect, it, vi } from 'vitest';
import { getContentType, sanitizeUrlToFilename, shouldIntercept } from './cacheRules';
import { imageMimeType, playerMimeType } from './mediaTypes';

const build = vi.hoisted(() => ({ development: true }));
vi.mock('@quillmere/common', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@quillmere/common')>();
  const buildValues = Object.defineProperty({ ...actual.buildValues }, 'DEVELOPMENT_BUILD', { get: () => build.development });
  return { ...actual, buildValues };
});

describe('shouldIntercept', () => {
  it.each([
    ['https://content.quillmere.com/books/a.pdf', 'GET', true],
    ['https://content.quillmere-test.com/media/clip.MP4', 'GET', true],
    ['http://localhost:4300/books/story.epub', 'HEAD', true],
    ['http://localhost:4200/covers/c.webp', undefined, true],
    ['https://content.quillmere.com/books/a.pdf?sig=1', 'GET', false],
    ['https://content.quillmere.com/books/a.pdf#page=2', 'GET', false],
    ['https://example.org/books/a.pdf', 'GET', false],
    ['https://quillmere.com/books/a.pdf', 'GET', false],
    ['https://CONTENT.Quillmere.com/books/a.pdf', 'GET', true],
    ['https://content.quillmere.com:8443/books/a.pdf', 'GET', false],
    ['quillmere.com/books/a.pdf', 'GET', false],
    ['http://127.0.0.1:4300/books/a.pdf', 'GET', false],
    ['http://localhost:4301/books/a.pdf', 'GET', false],
    ['https://content.quillmere.com/books/a.pdf', 'POST', false],
    ['https://content.quillmere.com/books/a.pdf', 'get', false],
    ['https://content.quillmere.com/api/v14/books', 'GET', false],
    ['https://content.quillmere.com/notes/readme.txt', 'GET', false],
    // Hosts are matched whole: a look-alike, or the domain anywhere else in the URL, is another site.
    ['https://x.quillmereXcom/a.png', 'GET', false],
    ['https://evil.test/?u=a.quillmere.com/x.png', 'GET', false],
    ['https://evil.test/a.quillmere.com/x.png', 'GET', false],
    ['https://content.quillmere.com.evil.test/x.png', 'GET', false],
    ['https://evilquillmere.com/x.png', 'GET', false],
    ['https://a.quillmere.com@evil.test/x.png', 'GET', false],
    ['ftp://content.quillmere.com/x.png', 'GET', false],
  ])('%s with %s is a file request: %s', (url, method, expected) => {
    expect(shouldIntercept(url, method)).toBe(expected);
  });

  it('leaves the local platform alone outside development builds', () => {
    build.development = false;
    try {
      expect(shouldIntercept('http://localhost:4300/books/story.epub')).toBe(false);
      expect(shouldIntercept('http://localhost:4200/covers/c.webp')).toBe(false);
      expect(shouldIntercept('https://content.quillmere.com/books/a.pdf')).toBe(true);
    } finally {
      build.development = true;
    }
  });
});

describe('sanitizeUrlToFilename', () => {
  it.each([
    ['https://content.quillmere.com/books/d1/book.pdf', 'book.pdf'],
    ['https://content.quillmere.com/media/a:b:c.png', 'a_b_c.png'],
    ['https://content.quillmere.com/books/a.pdf?x=1#f', 'a.pdf?x=1#f'],
    ['https://content.quillmere.com/books/', ''],
    ['no-slash-at-all.pdf', ''],
  ])('%s is cached as "%s"', (url, name) => {
    expect(sanitizeUrlToFilename(url)).toBe(name);
  });
});

describe('getContentType', () => {
  it.each([
    ['https://h/a.PDF', 'application/pdf'],
    ['https://h/a.epub', 'application/epub+zip'],
    ['https://h/a.m4a', 'audio/mp4'],
    ['https://h/a.ogv', 'video/ogg'],
    ['https://h/a.js', 'text/javascript'],
    ['https://h/a.txt', undefined],
    ['https://h/noext', undefined],
  ])('%s is typed %s', (url, type) => {
    expect(getContentType(url)).toBe(type);
  });
});

describe('media types of resolved media', () => {
  it.each([
    [imageMimeType, 'https://h/c.PNG?v=2#x', 'image/png'],
    [imageMimeType, 'https://h/c.bmp', 'image/jpeg'],
    [imageMimeType, 'https://h/c', 'image/jpeg'],
    [playerMimeType, 'https://h/clip.mov?sig=1', 'video/quicktime'],
    [playerMimeType, 'https://h/tone.oga', 'audio/ogg'],
    [playerMimeType, 'https://h/c.png', 'application/octet-stream'],
  ])('%o of %s is %s', (typeOf, url, type) => {
    expect(typeOf(url)).toBe(type);
  });
});
