import type { Box } from '../selection/geometry';

/** A box from its corner and size, as the page's measures give them. */
export const box = (left: number, top: number, width: number, height: number): Box => ({
  left,
  top,
  width,
  height,
  right: left + width,
  bottom: top + height,
});
