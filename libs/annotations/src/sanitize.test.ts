import { describe, expect, it } from 'vitest';
import { convertOldEmoticons, emojiFromImageUrl } from './emoticons';
import { cleanStyle, sanitizeAnnotationHtml, sanitizeTextBoxHtml } from './sanitize';

describe('cleaning a rich note', () => {
  it.each([
    ['a script and its text', '<p>Hi<script>alert(1)</script></p>', '<p>Hi</p>'],
    ['event attributes', '<p onclick="steal()" onmouseover="x">Hi</p>', '<p>Hi</p>'],
    ['unknown tags keep their text', '<article><font color="red">Kept</font></article>', 'Kept'],
    ['styles, textareas and options lose their text', '<style>p{}</style><textarea>a</textarea><select><option>b</option></select>c', 'c'],
    ['attributes of other tags', '<p href="https://x.org" src="y" colspan="2">t</p>', '<p>t</p>'],
    ['data and aria attributes besides aria-checked', '<li data-x="1" aria-label="l" aria-checked="true">t</li>', '<li aria-checked="true">t</li>'],
    ['table attributes', '<table><tbody><tr><td colspan="2" rowspan="1" scope="row" width="9">c</td></tr></tbody></table>', '<table><tbody><tr><td colspan="2" rowspan="1" scope="row">c</td></tr></tbody></table>'],
    ['images, including data pictures', '<img src="data:image/png;base64,AAAA" alt="a" onerror="x()">', '<img src="data:image/png;base64,AAAA" alt="a">'],
    ['a data link', '<a href="data:text/html,<b>x</b>">t</a>', '<a>t</a>'],
    ['script links', '<a href="javascript:alert(1)">t</a><a href=" JaVaScRiPt:alert(1)">u</a>', '<a>t</a><a>u</a>'],
    ['protocol-relative sources', '<img src="//evil.example/x.png">', '<img>'],
    ['an allowed video player over https', '<iframe src="https://www.youtube.com/embed/dQw4w9WgXcQ" allowfullscreen="" onload="x()"></iframe>', '<iframe src="https://www.youtube.com/embed/dQw4w9WgXcQ" allowfullscreen=""></iframe>'],
    ['the same player over http', '<p>a</p><iframe src="http://www.youtube.com/embed/dQw4w9WgXcQ"></iframe>', '<p>a</p>'],
    ['a frame from another host', '<iframe src="https://evil.example/">inside</iframe>b', 'b'],
    ['a frame without a source', '<iframe></iframe>b', 'b'],
  ])('removes %s', (_name, html, clean) => {
    expect(sanitizeAnnotationHtml(html)).toBe(clean);
  });

  it.each([
    ['_self', '<a href="https://x.org" target="_self">t</a>'],
    ['no target', '<a href="mailto:a@b.org">t</a>'],
  ])('opens a link stored with %s in a new window', (_name, html) => {
    const link = new DOMParser().parseFromString(sanitizeAnnotationHtml(html), 'text/html').querySelector('a');
    expect([link?.getAttribute('target'), link?.getAttribute('rel')]).toEqual(['_blank', 'noopener noreferrer']);
  });

  it('keeps the editor’s own classes and the older editor’s, and no layout utility of the app', () => {
    const html = '<p class="qm-mb-1 qm-fixed qm-inset-0 qm-z-50 fr-fic">t</p><td class="qm-table-cell qm-[overflow-wrap:anywhere] qm-absolute">c</td><span class="qm-z-50">s</span>';
    expect(sanitizeAnnotationHtml(`<table><tbody><tr>${html}</tr></tbody></table>`)).toContain('<p class="qm-mb-1 fr-fic">t</p>');
    expect(sanitizeAnnotationHtml(html)).toContain('<span>s</span>');
    expect(sanitizeAnnotationHtml('<table><tbody><tr><td class="qm-table-cell qm-[overflow-wrap:anywhere] qm-absolute">c</td></tr></tbody></table>')).toContain(
      'class="qm-table-cell qm-[overflow-wrap:anywhere]"',
    );
  });

  it('shows a stored note with a script, an event attribute and absolute positioning as its text', () => {
    const clean = sanitizeAnnotationHtml('<div style="position:absolute;top:0;left:0;width:100vw;color:red" onclick="x()">Note<script>x()</script></div>');
    expect(clean).toBe('<div style="width: 100vw; color: red">Note</div>');
  });

  it('gives nothing for nothing', () => {
    expect(sanitizeAnnotationHtml(undefined)).toBe('');
    expect(sanitizeAnnotationHtml('')).toBe('');
  });
});

describe('styles a note keeps', () => {
  it.each([
    ['color: #ff0000; background-color: rgba(0, 0, 0, 0.5)', 'color: #ff0000; background-color: rgba(0, 0, 0, 0.5)'],
    ['COLOR: Red', 'color: Red'],
    ['color: url(x)', ''],
    ['color: red; position: fixed; z-index: 9999; inset: 0', 'color: red'],
    ['font-family: "Open Sans", Arial, sans-serif; font-size: 1.5rem', 'font-family: "Open Sans", Arial, sans-serif; font-size: 1.5rem'],
    ['font-size: calc(100vw)', ''],
    ['width: -12.5%; margin: 0 auto; padding: 2px 4px', 'width: -12.5%; margin: 0 auto; padding: 2px 4px'],
    ['font-weight: 700; font-weight: heavy', 'font-weight: 700'],
    ['text-align: center; display: flex; display: table-cell', 'text-align: center; display: table-cell'],
    ['vertical-align: Middle; white-space: pre-wrap', 'white-space: pre-wrap'],
    ['background: url(https://evil.example/x.png)', ''],
    ['background: #fff; border: 1px solid rgb(0, 0, 0); border-collapse: collapse', 'background: #fff; border: 1px solid rgb(0, 0, 0); border-collapse: collapse'],
    ['color:;;color:blue;', 'color: blue'],
  ])('%s → %s', (style, kept) => {
    expect(cleanStyle(style)).toBe(kept);
  });
});

describe('cleaning a text box', () => {
  it.each([
    ['keeps simple formatting', '<h3>T</h3><p><b>b</b> <abbr>a</abbr></p>', '<h3>T</h3><p><b>b</b> <abbr>a</abbr></p>'],
    ['keeps only a link’s address, name and target', '<a href="ftp://x.org/f" name="n" target="_top" class="c" rel="r">f</a>', '<a href="ftp://x.org/f" name="n" target="_top">f</a>'],
    ['drops styles, classes and spans but keeps their text', '<p style="color:red" class="qm-mb-1"><span>s</span></p>', '<p>s</p>'],
    ['drops telephone links', '<a href="tel:123">t</a>', '<a>t</a>'],
    ['drops images', '<img src="https://x.org/a.png">x', 'x'],
  ])('%s', (_name, html, clean) => {
    expect(sanitizeTextBoxHtml(html)).toBe(clean);
  });
});

describe('older emoticons', () => {
  it.each([
    ['a picture named by joined code points', 'background: url("https://pics.example/svg/1f468-200d-1f469.svg")', '\u{1f468}\u200d\u{1f469}'],
    ['a picture in capitals', 'url(/e/1F600.PNG)', '\u{1f600}'],
    ['no picture', 'color: red', ''],
    ['a code point beyond the last one', 'url(/e/110000.svg)', ''],
    ['a lone surrogate', 'url(/e/d800.svg)', ''],
  ])('%s', (_name, style, emoji) => {
    expect(emojiFromImageUrl(style)).toBe(emoji);
  });

  it('turns emoticon spans into their emoji, from their text or their picture', () => {
    const html =
      '<p>Hi <span class="fr-emoticon fr-deletable" style="background: url(https://pics.example/svg/1f468-200d-1f469.svg)">&nbsp;</span>' +
      ' and <span class="fr-emoticon">\u00a0\u{1f600} </span><span class="fr-emoticon" style="color:red"> </span>!</p>';
    expect(convertOldEmoticons(html)).toBe('<p>Hi \u{1f468}\u200d\u{1f469} and \u{1f600}!</p>');
  });

  it('leaves a note without emoticons exactly as it is', () => {
    const html = '<p>unclosed <b>tag';
    expect(convertOldEmoticons(html)).toBe(html);
  });
});
