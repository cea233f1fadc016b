import { describe, expect, it } from 'vitest';
import { readerLink, readerLinkBase } from './readerLink';
import { readerRouteOf } from './navigateFromDeepLink';

describe('readerLink', () => {
  it.each([
    [{ location: '12' }, 'https://app.quillmere.com/read/c1/b1?p=12'],
    [{ location: '' }, 'https://app.quillmere.com/read/c1/b1'],
    [{}, 'https://app.quillmere.com/read/c1/b1'],
  ])('places a location only when there is one (%j)', (extra, expected) => {
    expect(readerLink({ base: 'https://app.quillmere.com', cloudId: 'c1', bookId: 'b1', ...extra })).toBe(expected);
  });

  it('encodes ids and the location so that they read back unchanged', () => {
    const location = 'epubcfi(/6/4!/4/2:10)&x=1';
    const link = readerLink({ base: 'quillmere://', cloudId: 'a/b', bookId: 'c?d', location });
    expect(link).toBe('quillmere:///read/a%2Fb/c%3Fd?p=epubcfi(%2F6%2F4!%2F4%2F2%3A10)%26x%3D1');
    expect(new URL(link).searchParams.get('p')).toBe(location);
    const [path, query] = (readerRouteOf(link) ?? '').split('?');
    expect(path).toBe('/read/a%2Fb/c%3Fd');
    expect(new URLSearchParams(query).get('p')).toBe(location);
  });
});

describe('readerLinkBase', () => {
  const browser = { native: false, tezra: false, test: false };
  it.each([
    [{ native: true, tezra: false, test: false }, 'https://app.quillmere.com'],
    [{ native: true, tezra: false, test: true }, 'https://app.quillmere-test.com'],
    [{ native: true, tezra: true, test: false }, 'https://ebooks.tezra.com'],
    [{ native: true, tezra: true, test: true }, 'https://ebooks.tezra-test.com'],
  ])('inside the program links to the brand web app (%j)', (options, expected) => {
    expect(readerLinkBase({ ...options, origin: 'vessa://localhost' })).toBe(expected);
  });

  it.each([
    ['https://school.quillmere.com', 'https://school.quillmere.com'],
    ['http://localhost:4200', 'http://localhost:4200'],
    ['https://api.quillmere.com', 'https://app.quillmere.com'],
    ['https://eu.api.quillmere.com:8443', 'https://app.quillmere.com'],
    ['https://api.quillmere.com.example.test', 'https://api.quillmere.com.example.test'],
  ])('in a browser uses the page origin %s, except under the API host', (origin, expected) => {
    expect(readerLinkBase({ ...browser, origin })).toBe(expected);
  });
});
