/**
 * The positions to render around the current one, in loading order: the current position
 * first, then alternately one further after and one further before, up to `bufferSize` on each
 * side, kept within 1 and `count`.
 */
export function positionsToRender(current: number, bufferSize: number, count: number): number[] {
  if (count < 1) return [];
  const centre = Math.min(Math.max(1, Math.trunc(current) || 1), count);
  const reach = Math.max(0, Math.trunc(bufferSize) || 0);
  const positions = [centre];
  for (let step = 1; step <= reach; step++) {
    if (centre + step <= count) positions.push(centre + step);
    if (centre - step >= 1) positions.push(centre - step);
  }
  return positions;
}

/**
 * The position the grid centres on. A place that is not a whole number, lies below 1 or beyond
 * the last position is page 1: a place of 0 or less would otherwise give a window of pages that
 * do not exist and an empty screen.
 */
export function currentPosition(place: string | number | null | undefined, count: number): number {
  const n = typeof place === 'number' ? place : place == null || String(place).trim() === '' ? NaN : Number(place);
  if (!Number.isInteger(n) || n < 1 || n > count) return 1;
  return n;
}
