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
