import { describe, expect, it } from 'vitest';
import { epubContents, type NavigationEntry } from './contents';

describe('the contents of an EPUB', () => {
  const linear = new Set(['ch1.xhtml', 'ch2.xhtml', 'ch5.xhtml']);
  const isLinear = (href: string) => linear.has(href.split('#')[0]);

  it('keeps the entries of the reading order with their sub-entries, and drops a non-linear entry with all beneath it', () => {
    const nav: NavigationEntry[] = [
      { label: ' Chapter 1 ', href: 'ch1.xhtml', subitems: [{ label: 'Part A', href: 'ch1.xhtml#a' }] },
      { label: 'Answers', href: 'answers.xhtml', subitems: [{ label: 'Notes on Chapter 5', href: 'ch5.xhtml' }] },
      { label: 'Chapter 2', href: 'ch2.xhtml', subitems: [{ label: 'Pop-up', href: 'popup.xhtml' }] },
    ];
    expect(epubContents(nav, isLinear)).toEqual([
      { title: 'Chapter 1', dest: 'ch1.xhtml', newWindow: false, items: [{ title: 'Part A', dest: 'ch1.xhtml#a', newWindow: false, items: [] }] },
      { title: 'Chapter 2', dest: 'ch2.xhtml', newWindow: false, items: [] },
    ]);
  });
});
