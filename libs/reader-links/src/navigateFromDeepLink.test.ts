import { describe, expect, it, vi } from 'vitest';
import { navigateFromDeepLink } from './navigateFromDeepLink';
import { recordingLogger } from './test/recordingLogger';

describe('navigateFromDeepLink', () => {
  it.each([
    ['https://app.quillmere.com/read/c/b?p=12&x=1&note=n1', '/read/c/b?p=12&note=n1'],
    ['https://app.quillmere.com/read/c/b?comment=k&note=n&p=3', '/read/c/b?p=3&note=n&comment=k'],
    ['https://app.quillmere.com/read/c/b?p=&note=n1', '/read/c/b?note=n1'],
    ['https://app.quillmere.com/native/read/c/b', '/read/c/b'],
    ['https://app.quillmere.com/x/read/c/b/extra', '/read/c/b'],
    ['quillmere:///read/c/b?p=epubcfi(/6/4)', '/read/c/b?p=epubcfi%28%2F6%2F4%29'],
    ['tezra-test:///read//c//b', '/read/c/b'],
    ['quillmere:///read/cl%2Foud/bo%3Fok', '/read/cl%2Foud/bo%3Fok'],
    ['quillmere:///read/read/b', '/read/read/b'],
  ])('opens %s as %s', (link, route) => {
    const navigate = vi.fn();
    const { logger, lines } = recordingLogger();
    expect(navigateFromDeepLink(link, navigate, logger)).toBe(true);
    expect(navigate.mock.calls).toEqual([[route]]);
    expect(lines).toEqual([]);
  });

  it.each([
    ['quillmere:///read/c', 'warn Invalid deep link: missing bookId or cloudId'],
    ['https://app.quillmere.com/library/c/b', 'warn Invalid deep link: missing bookId or cloudId'],
    ['not a link /read/c/secret-book', 'error Could not read a deep link'],
    ['quillmere:///read/c/secret%E0%A4%A', 'error Could not read a deep link'],
  ])('ignores %s with a line that does not hold the link', (link, line) => {
    const navigate = vi.fn();
    const { logger, lines } = recordingLogger();
    expect(navigateFromDeepLink(link, navigate, logger)).toBe(false);
    expect(navigate).not.toHaveBeenCalled();
    expect(lines).toEqual([line]);
  });
});
