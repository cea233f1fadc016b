import { describe, expect, it } from 'vitest';
import { hasTextContent, htmlToPlainText, isEmptyDocumentHtml, normalizeHtml } from './helpers.ts';

describe('normalizeHtml', () => {
  it.each([
    [
      'margin and a double space make no difference next to colour and one space',
      '<p style="margin: 4px; color: rgb(255, 0, 0)">two  words</p>',
      '<p style="color: rgb(255, 0, 0)">two words</p>',
    ],
    ['a style left empty is dropped', '<p style="margin-top: 2px">a</p>', '<p>a</p>'],
    ['classes and data attributes do not count', '<p class="qm-mb-1" data-x="1">a</p>', '<p>a</p>'],
    ['tags outside the list go, their text stays', '<p><a href="https://x.test">link</a> <b>bold</b></p>', '<p>link bold</p>'],
    ['line breaks and indentation collapse', '<ul>\n  <li>one</li>\n  <li>two</li>\n</ul>', '<ul> <li>one</li> <li>two</li> </ul>'],
  ])('%s', (_, html, same) => {
    expect(normalizeHtml(html)).toBe(normalizeHtml(same));
  });

  it('keeps what changes the look: listed styles, spans across cells', () => {
    const cell = (td: string) => `<table><tbody><tr>${td}</tr></tbody></table>`;
    expect(normalizeHtml(cell('<td colspan="2" style="width: 40px; position: absolute">x</td>'))).toBe(
      cell('<td colspan="2" style="width: 40px">x</td>'),
    );
    expect(normalizeHtml('<p><span style="font-weight: bold; float: left">x</span></p>')).toBe(
      '<p><span style="font-weight: bold">x</span></p>',
    );
    expect(normalizeHtml('<p><strong>x</strong></p>')).not.toBe(normalizeHtml('<p>x</p>'));
  });
});

describe('hasTextContent', () => {
  it.each([
    [undefined, false],
    [42, false],
    ['', false],
    ['   ', false],
    ['<p></p>', false],
    ['<p><br></p>', false],
    [' <p><br/></p> ', false],
    ['<p> </p>', false],
    ['<p class="qm-mb-1"><br></p>', false],
    ['<p>a</p>', true],
    ['plain words', true],
    ['<table><tr><td>3</td></tr></table>', true],
  ])('%j → %s', (html, expected) => {
    expect(hasTextContent(html)).toBe(expected);
  });
});

describe('text and empty documents', () => {
  it('reads the text of HTML without running or loading anything in it', () => {
    expect(htmlToPlainText('<p>Hello <strong>there</strong></p><img src="x" onerror="window.__ran = true">')).toBe('Hello there');
    expect((window as { __ran?: boolean }).__ran).toBeUndefined();
    expect(htmlToPlainText('')).toBe('');
  });

  it.each([
    ['', true],
    [null, true],
    ['<p><br></p>', true],
    ['<p class="qm-mb-1" dir="ltr"><br></p>', true],
    ['<p>x</p>', false],
    ['<p><br></p><p><br></p>', false],
  ])('%j is an empty document: %s', (html, expected) => {
    expect(isEmptyDocumentHtml(html)).toBe(expected);
  });
});
