import { afterEach, describe, expect, it } from 'vitest';
import { box } from '../testing/boxes';
import type { Box } from '../selection/geometry';
import { besideArea, contentsOfCfi, epubBoxesOnScreen, epubSnapshot, type SectionContents } from './epubHighlight';

const CFI = 'epubcfi(/6/4!/4/4,/1:40,/1:47)';

/** A section frame in the reader's document, its box at (left, top), and contents that answer for it. */
function shownSection({ base = '/6/4', left = 100, top = 60, boxes = [] as Box[], attached = true } = {}) {
  const frame = document.createElement('iframe');
  if (attached) document.body.appendChild(frame);
  frame.getBoundingClientRect = () => box(left, top, 800, 500) as DOMRect;
  const contents: SectionContents = {
    cfiBase: base,
    window: frame.contentWindow!,
    cfiFromRange: () => CFI,
    range: () => ({ getClientRects: () => boxes }) as unknown as Range,
  };
  return { frame, contents };
}

afterEach(() => document.body.replaceChildren());

describe("the card's snapshot of a selection in a section frame", () => {
  const range = {} as Range;

  it.each([
    ['the page before the one the CFI is on', 5, 4],
    ['0 on the first page', 1, 0],
    ['0 when the page is unknown (no pages made)', undefined, 0],
  ])('stores %s', (_, page, stored) => {
    const { frame, contents } = shownSection();
    const snapshot = epubSnapshot(range, '  estuary ', contents, () => page);
    expect(snapshot).toEqual({ text: 'estuary', pageNumber: stored, rects: [], reference: frame, cfi: CFI });
  });

  it('is not taken without a CFI, without its frame in the page, or without text', () => {
    const noCfi = shownSection();
    noCfi.contents.cfiFromRange = () => {
      throw new Error('not in this section');
    };
    expect(epubSnapshot(range, 'estuary', noCfi.contents, () => 2)).toBeUndefined();
    expect(epubSnapshot(range, 'estuary', shownSection({ attached: false }).contents, () => 2)).toBeUndefined();
    expect(epubSnapshot(range, '   ', shownSection().contents, () => 2)).toBeUndefined();
  });
});

describe('where an EPUB highlight stands', () => {
  it("takes the range's boxes in the frame to the window, each run once", () => {
    // The word reported twice (an element and its text, 2 px apart), an empty box, and the next line.
    const { frame, contents } = shownSection({ left: 100, top: 60, boxes: [box(40, 20, 60, 18), box(42, 21, 58, 17), box(10, 10, 0, 18), box(0, 44, 30, 18)] });
    expect(epubBoxesOnScreen(contents, frame, CFI)).toEqual([box(140, 80, 60, 18), box(100, 104, 30, 18)]);
  });

  it('has no boxes when the CFI does not resolve in the section', () => {
    const { frame, contents } = shownSection();
    contents.range = () => {
      throw new Error('bad CFI');
    };
    expect(epubBoxesOnScreen(contents, frame, CFI)).toEqual([]);
  });

  it('is in the shown section whose spine step the CFI names, and nowhere while that section is not in the page', () => {
    const second = shownSection({ base: '/6/4' });
    const twentieth = shownSection({ base: '/6/40' });
    expect(contentsOfCfi([twentieth.contents, second.contents], CFI)?.frame).toBe(second.frame);
    expect(contentsOfCfi([twentieth.contents], CFI)).toBeUndefined();
    expect(contentsOfCfi([shownSection({ base: '/6/4', attached: false }).contents], CFI)).toBeUndefined();
    expect(contentsOfCfi([second.contents], undefined)).toBeUndefined();
  });

  it.each([
    ['wholly left of the book', box(-300, 80, 60, 18), true],
    ['wholly right of it, on the next screen of the frame', box(900, 80, 60, 18), true],
    ['across its left edge', box(80, 80, 60, 18), false],
    ['inside it', box(300, 80, 60, 18), false],
  ])('is beside the visible book when %s', (_, anchor, beside) => {
    expect(besideArea(anchor, box(100, 60, 800, 500))).toBe(beside);
  });
});
