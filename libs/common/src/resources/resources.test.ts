import { describe, expect, it, vi } from 'vitest';
import { recordError } from '../analytics/services';
import { buildQmsResourceUrl, getLatestQmsResources, type QMSResource } from './qmsResources';
import { rewriteResourceURL } from './rewriteResourceURL';
import { safeHref } from './safeHref';

vi.mock('../analytics/services', () => ({ recordError: vi.fn() }));

describe('rewriteResourceURL', () => {
  it.each([
    ['local http stays as it is', 'http://localhost:4200/a.png?x=1', 'http://localhost:4200/a.png?x=1'],
    ['loopback stays as it is', 'http://127.0.0.1:9000/a', 'http://127.0.0.1:9000/a'],
    ['the API host moves to the content host over https', 'http://api.quillmere.com/files/b.pdf?v=2', 'https://content.quillmere.com/files/b.pdf?v=2'],
    ['the test asset host moves to the test content host', 'https://acs.quillmere-test.com/c.jpg', 'https://content.quillmere-test.com/c.jpg'],
    ['a host with another port is not a platform host', 'https://qms.quillmere.com:8443/x', 'https://qms.quillmere.com:8443/x'],
    ['other hosts only get https', 'http://cdn.example.org/d', 'https://cdn.example.org/d'],
    ['empty input', '', undefined],
    ['unparsable input', 'not a url', undefined],
  ])('%s', (_name, input, expected) => {
    expect(rewriteResourceURL(input)).toBe(expected);
  });

  it('reports an unparsable URL but not an empty one', () => {
    vi.mocked(recordError).mockClear();
    rewriteResourceURL('');
    expect(recordError).not.toHaveBeenCalled();
    rewriteResourceURL('::bad::');
    expect(recordError).toHaveBeenCalledOnce();
  });
});

describe('content-service resources', () => {
  const resource = (type: string, version: number, fileName = `${type}-${version}`): QMSResource => ({ type, fileName, fileExt: 'png', version });

  it('builds the URL on the content host with the type in lower case', () => {
    expect(buildQmsResourceUrl(resource('Thumbnail', 1, 'cover'))).toBe('https://content.quillmere.com/qms/thumbnail/cover.png');
  });

  it('picks the highest version of each type, the first of equals', () => {
    const latest = getLatestQmsResources({
      resources: [resource('Thumbnail', 2), resource('Thumbnail', 5, 'first'), resource('Thumbnail', 5, 'second'), resource('Bookbytes', 1)],
    });
    expect(latest.thumbnail?.fileName).toBe('first');
    expect(latest.thumbnailUrl).toBe('https://content.quillmere.com/qms/thumbnail/first.png');
    expect(latest.bookbytesUrl).toBe('https://content.quillmere.com/qms/bookbytes/Bookbytes-1.png');
  });

  it('leaves out what the book lacks', () => {
    expect(getLatestQmsResources({ resources: [] })).toEqual({});
    expect(getLatestQmsResources({ resources: [resource('Bookbytes', 1)] })).not.toHaveProperty('thumbnailUrl');
  });
});

describe('safeHref', () => {
  it.each([
    ['https://example.org/a?b=1', 'https://example.org/a?b=1'],
    [' http://example.org ', 'http://example.org/'],
    ['javascript:alert(1)', undefined],
    ['JavaScript:alert(1)', undefined],
    ['data:text/html,<b>x</b>', undefined],
    ['/relative/path', undefined],
    [null, undefined],
  ])('%s gives %s', (input, expected) => {
    expect(safeHref(input)).toBe(expected);
  });
});
