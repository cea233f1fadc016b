import { describe, expect, it } from 'vitest';
import { blockDomText, offsetIn, rangeIn } from './blockDom';

/** A paragraph as the column draws it: a part, a page marker after the joining space, the next part. */
function paragraph(): HTMLElement {
  const p = document.createElement('p');
  p.innerHTML = '<span>by the coast and on</span><span> <span data-page-marker="">Page 9</span>past the <b>harbour</b> wall.</span>';
  document.body.append(p);
  return p;
}

describe('a block’s text in the page', () => {
  it('leaves page markers out', () => {
    expect(blockDomText(paragraph())).toBe('by the coast and on past the harbour wall.');
  });

  it.each([
    ['a passage starting right after a marker', 'past the harbour', 'past the harbour'],
    ['a passage across elements', 'the harbour wall', 'the harbour wall'],
    ['a passage across the page break', 'on past', 'on Page 9past'],
  ])('maps %s to a range over it', (_name, passage, shown) => {
    const block = paragraph();
    const start = blockDomText(block).indexOf(passage);
    const range = rangeIn(block, start, start + passage.length)!;
    expect(range.toString()).toBe(shown);
    expect(offsetIn(block, range.startContainer, range.startOffset)).toBe(start);
    expect(offsetIn(block, range.endContainer, range.endOffset)).toBe(start + passage.length);
  });
});
