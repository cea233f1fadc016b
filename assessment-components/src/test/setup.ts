import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

// The editor measures the caret to keep it in view; jsdom's ranges have no layout.
if (typeof Range !== 'undefined') {
  const range = Range.prototype as unknown as Record<string, unknown>;
  range.getBoundingClientRect ??= () => new DOMRect();
  range.getClientRects ??= () => [];
}

// Sliders and pop-overs measure themselves; jsdom has no layout to observe.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

afterEach(() => {
  cleanup();
});
