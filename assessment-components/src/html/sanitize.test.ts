import { describe, expect, it } from 'vitest';
import { sanitizeForComparison, sanitizeHtml } from './sanitize.ts';

describe('the standard profile', () => {
  it.each([
    ['scripts', '<p>a<script>alert(1)</script></p>', '<p>a</p>'],
    ['frames, objects and embeds', '<iframe src="https://x.test"></iframe><object data="x"></object><embed src="x"><p>a</p>', '<p>a</p>'],
    ['style elements', '<style>p { color: red }</style><p>a</p>', '<p>a</p>'],
    ['font elements, keeping their text', '<p><font color="red">a</font></p>', '<p>a</p>'],
    ['listed handlers', '<p onclick="x()" onmouseover="x()" onkeyup="x()">a</p>', '<p>a</p>'],
    ['handlers the list does not name', '<p onfocus="x()" onanimationstart="x()" onpointerdown="x()" ontoggle="x()">a</p>', '<p>a</p>'],
    ['script addresses', '<a href="javascript:alert(1)">a</a>', '<a>a</a>'],
    ['attributes outside the list', '<p title="t" tabindex="1" contenteditable="true">a</p>', '<p>a</p>'],
  ])('removes %s', (_, html, clean) => {
    expect(sanitizeHtml(html)).toBe(clean);
  });

  it('keeps formatting, links, list and table attributes, and the references of marking notes', () => {
    const kept = [
      '<p class="qm-mb-1" style="color: red;" dir="rtl" id="q">a</p>',
      '<a href="https://example.org/page" target="_blank" rel="noopener">link</a>',
      '<ol start="4" type="I" reversed=""><li value="4">x</li></ol>',
      '<table><tbody><tr><td colspan="2" rowspan="3">x</td></tr></tbody></table>',
      '<span class="annotation-ref" data-annotation-id="a-1" data-annotation-number="12"><sup>12</sup></span>',
      '<span data-marker-number="3" data-blank-id="2">x</span>',
    ];
    for (const html of kept) expect(sanitizeHtml(html)).toBe(html);
  });
});

describe('the comparison profile', () => {
  it('keeps only the listed tags and attributes, with the text of everything removed', () => {
    expect(sanitizeForComparison('<div><p class="x" id="y" style="color: red">a <a href="#">b</a></p><img src="x"></div>')).toBe(
      '<p style="color: red">a b</p>',
    );
    expect(sanitizeForComparison('<table><tbody><tr><th rowspan="2" data-x="1">h</th></tr></tbody></table>')).toBe(
      '<table><tbody><tr><th rowspan="2">h</th></tr></tbody></table>',
    );
  });

  it('keeps its style filter to itself: shown HTML keeps every declaration', () => {
    const html = '<p style="margin: 4px; color: red">a</p>';
    expect(sanitizeForComparison(html)).toBe('<p style="color: red">a</p>');
    expect(sanitizeHtml(html)).toBe(html);
  });
});
