import { vi } from 'vitest';

/** Radix primitives measure themselves and capture pointers, which jsdom does not do. */
export function stubLayoutApis() {
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
  const proto = Element.prototype as unknown as Record<string, unknown>;
  proto.setPointerCapture ??= () => {};
  proto.releasePointerCapture ??= () => {};
  proto.hasPointerCapture ??= () => true;
  proto.scrollIntoView ??= () => {};
}

/**
 * A drawing tool's page as jsdom cannot lay it out: every element on screen at (0, 0) with the
 * page's size, pointer capture and the editors' caret measures stubbed, Radix's too.
 */
export function stubToolPage(width: number, height: number) {
  stubLayoutApis();
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ left: 0, top: 0, width, height, right: width, bottom: height, x: 0, y: 0 } as DOMRect);
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
}
