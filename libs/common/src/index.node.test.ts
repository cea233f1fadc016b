// @vitest-environment node
import { expect, it } from 'vitest';

// Pure modules of other packages run their tests under Node and import this package;
// nothing may touch the window while the package loads.
// The import transforms the whole package on first use, which takes a while on a busy machine.
it('loads without a window and answers as outside any browser', { timeout: 60_000 }, async () => {
  const common = await import('./index');
  expect(common.deviceUtils.isVessa()).toBe(false);
  expect(common.isBrowser).toBe(false);
  expect(common.cssPropertyKeys).toEqual([]);
  expect(common.getSubdomain()).toBe('');
});
