import { describe, expect, it, vi } from 'vitest';
import { book, cloud } from './fixtures.test-helper';
import { isbnRoute, launchInteractive, tileTarget } from './launch';

describe('tileTarget', () => {
  const c = cloud('c1', 'Year 9');
  it.each([
    ['an EPUB opens the reader', book('b', { downloadURI: 'https://h.test/b.epub' }), { kind: 'reader', path: '/read/c1/b' }],
    ['media without an address opens the reader', book('b', { type: 'Media' }), { kind: 'reader', path: '/read/c1/b' }],
    ['media with an address opens the browser', book('b', { type: 'Media', downloadURI: 'https://h.test/m.mp4' }), { kind: 'browser', url: 'https://h.test/m.mp4' }],
    ['a non-book opens the browser', book('b', { pdfURI: 'nonBook', downloadURI: 'https://site.test/' }), { kind: 'browser', url: 'https://site.test/' }],
    ['an interactive login launches', book('b', { intLoginData: { lti: true } }), { kind: 'interactive' }],
  ])('%s', (_name, item, target) => {
    expect(tileTarget(item, c)).toEqual(target);
  });
});

describe('launchInteractive', () => {
  const item = book('id/1', { intLoginData: { lti: true }, downloadURI: 'https://outside.test/start' });
  const deps = (response: Response | Error) => {
    const opened: string[] = [];
    const logged: string[] = [];
    return {
      opened,
      logged,
      deps: {
        apiOrigin: 'https://api.test',
        accessToken: 'tok&en',
        fetch: vi.fn(async () => {
          if (response instanceof Error) throw response;
          return response;
        }),
        openUrl: (url: string) => void opened.push(url),
        safeUrl: (url: string | null | undefined) => (url && url.startsWith('https:') ? url : undefined),
        log: (line: string) => void logged.push(line),
      },
    };
  };
  const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

  it('opens the launch page with the encoded token and book id when launch data exists', async () => {
    const run = deps(json({ result: { html: '<form>' } }));
    expect(await launchInteractive(item, run.deps)).toBe('launched');
    expect(run.deps.fetch).toHaveBeenCalledWith('https://api.test/api/qm/v14/lti_launch_data?bookId=id%2F1', {
      method: 'GET',
      headers: { Authorization: 'Bearer tok&en' },
    });
    expect(run.opened).toEqual(['https://api.test/api/qm/v14/lti_launch?auth=tok%26en&bookId=id%2F1']);
  });

  it.each([
    ['a refusal', json({ error: 'no' }, 403)],
    ['an answer without html', json({ result: {} })],
    ['a network failure quoting the token', new Error('failed https://api.test/?auth=tok&en')],
  ])('falls back to the book address after %s, and never logs the token', async (_name, response) => {
    const run = deps(response);
    expect(await launchInteractive(item, run.deps)).toBe('fallback');
    expect(run.opened).toEqual(['https://outside.test/start']);
    expect(run.logged.join(' ')).not.toContain('tok');
  });

  it('opens nothing when the fallback is not a web address', async () => {
    const run = deps(json({}, 500));
    expect(await launchInteractive({ ...item, downloadURI: 'file:///etc/passwd' }, run.deps)).toBe('none');
    expect(run.opened).toEqual([]);
  });
});

describe('isbnRoute', () => {
  const pdf = book('b1', { isbn: '978' });
  const system = cloud('int', 'System', { type: 'System', books: ['b1'] });
  const classCloud = cloud('c1', 'Class', { books: ['b1'] });
  it.each([
    ['prefers a cloud that is not a System cloud', [pdf], [system, classCloud], '/read/c1/b1'],
    ['takes a System cloud when it is the only holder', [pdf], [system], '/read/int/b1'],
    ['ignores books the reader cannot show', [book('b1', { isbn: '978', pdfURI: 'nonBook' })], [classCloud], undefined],
    ['waits while no cloud holds the book', [pdf], [], undefined],
  ])('%s', (_name, books, clouds, route) => {
    expect(isbnRoute('978', books, clouds)).toBe(route);
  });
});
