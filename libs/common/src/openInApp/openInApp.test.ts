import { afterEach, describe, expect, it } from 'vitest';
import {
  desktopAppLink,
  desktopAppName,
  isDesktopBrowser,
  readOpenInAppChoice,
  readOpenInAppDismissed,
  writeOpenInAppChoice,
  writeOpenInAppDismissed,
} from './openInApp';

describe('desktopAppLink', () => {
  it.each([
    ['a reader address on the test domain keeps only the place', 'app.quillmere-test.com:8443', '/read/c1/b2', '?p=3&x=1', undefined, 'quillmere-test:///read/c1/b2?p=3'],
    ['the place parameters in their order', 'app.quillmere.com', '/read/c/b', '?comment=9&x=2&note=n1&p=4', undefined, 'quillmere:///read/c/b?p=4&note=n1&comment=9'],
    ['empty values are left out', 'app.quillmere.com', '/read/c/b', '?p=&note=n', undefined, 'quillmere:///read/c/b?note=n'],
    ['values written with query encoding', 'app.quillmere.com', '/read/c/b', '?note=a%26b%3Dc%20d', undefined, 'quillmere:///read/c/b?note=a%26b%3Dc+d'],
    ['a home address is the scheme alone', 'app.quillmere.com', '/', '?p=3', undefined, 'quillmere:///'],
    ['the edition by its host', 'ebooks.tezra.com', '/read/c/b', '', undefined, 'tezra:///read/c/b'],
    ['the edition on its test domain', 'ebooks.tezra-test.com', '/', '', undefined, 'tezra-test:///'],
    ['the brand flag given', 'app.quillmere.com', '/read/c/b', '', true, 'tezra:///read/c/b'],
  ])('%s', (_name, host, path, query, brand, expected) => {
    expect(desktopAppLink(host, path, query, brand)).toBe(expected);
  });

  it.each([
    ['app.quillmere.com', 'Quillmere'],
    ['app.quillmere-test.com:4200', 'Quillmere Test'],
    ['ebooks.tezra.com', 'Tezra eBooks'],
  ])('names the program for %s', (host, name) => {
    expect(desktopAppName(host)).toBe(name);
  });
});

describe('isDesktopBrowser', () => {
  it.each([
    ['Mozilla/5.0 (X11; Linux x86_64) Chrome/130', 0, true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) Safari/605', 0, true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) Safari/605', 5, false],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/130', 10, true],
    ['Mozilla/5.0 (Linux; Android 14) Chrome/130', 5, false],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)', 5, false],
    ['Mozilla/5.0 (X11; Linux) MOBILE Safari', 0, false],
  ])('%s with %i touch points: %s', (agent, points, expected) => {
    expect(isDesktopBrowser(agent, points)).toBe(expected);
  });
});

describe('the stored choice', () => {
  afterEach(() => {
    localStorage.clear();
    sessionStorage.clear();
  });

  it('reads "ask" when nothing or nonsense is stored, and "ask" removes the key', () => {
    expect(readOpenInAppChoice()).toBe('ask');
    localStorage.setItem('quillmere.openInApp', 'sometimes');
    expect(readOpenInAppChoice()).toBe('ask');
    writeOpenInAppChoice('app');
    expect(readOpenInAppChoice()).toBe('app');
    writeOpenInAppChoice('ask');
    expect(localStorage.getItem('quillmere.openInApp')).toBeNull();
  });

  it('forgets "Not now" on any change of the choice', () => {
    writeOpenInAppDismissed();
    expect(readOpenInAppDismissed()).toBe(true);
    writeOpenInAppChoice('never');
    expect(readOpenInAppDismissed()).toBe(false);
  });

  it('reads the defaults when storage throws', () => {
    const original = Object.getOwnPropertyDescriptor(window, 'localStorage')!;
    Object.defineProperty(window, 'localStorage', { configurable: true, get: () => { throw new Error('denied'); } });
    try {
      expect(readOpenInAppChoice()).toBe('ask');
      expect(() => writeOpenInAppChoice('app')).not.toThrow();
    } finally {
      Object.defineProperty(window, 'localStorage', original);
    }
  });
});
