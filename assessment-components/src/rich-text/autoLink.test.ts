import { describe, expect, it } from 'vitest';
import { urlMatcher } from './autoLink.ts';

describe('auto-link', () => {
  it.each([
    ['see https://example.org today', 'https://example.org', 'https://example.org'],
    ['http://www.school.test/page?id=3&x=y#top', 'http://www.school.test/page?id=3&x=y#top', 'http://www.school.test/page?id=3&x=y#top'],
    ['go to www.example.com/maps', 'www.example.com/maps', 'https://www.example.com/maps'],
    ['https://my-school.example.org/term-dates', 'https://my-school.example.org/term-dates', 'https://my-school.example.org/term-dates'],
    ['(https://en.example.org/wiki/Cloud_(weather))', 'https://en.example.org/wiki/Cloud_(weather))', 'https://en.example.org/wiki/Cloud_(weather))'],
  ])('%s links %s to %s', (text, matched, url) => {
    expect(urlMatcher(text)).toMatchObject({ text: matched, url });
  });

  it.each(['example.org', 'ftp://files.example.org', 'https://', 'www.', 'no links here', 'mailto:someone@example.org'])(
    '%s is left as text',
    (text) => {
      expect(urlMatcher(text)).toBeNull();
    },
  );
});
