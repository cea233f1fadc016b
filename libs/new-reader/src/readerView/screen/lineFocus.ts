/** Line focus's rules: the band's size, where it is probed for, and which line it snaps to. */

/** The band starts a quarter of the way down the text area. */
export const SPOT_SHARE = 0.25;
/** The current line is kept unless another is nearer the spot by more than this share of a line. */
export const SNAP_LEEWAY = 0.2;
/** Probes at half-line steps, up to this many either side of the spot. */
export const PROBES_EACH_SIDE = 4;

export interface BandBox {
  top: number;
  height: number;
}

/**
 * The band over a line, from one character of it: as high as a body line or the character's
 * own height times the spacing, whichever is more, centred on the character.
 */
export function bandAround(char: { top: number; height: number }, bodyLineHeight: number, lineSpacing: number): BandBox {
  const height = Math.max(bodyLineHeight, char.height * lineSpacing);
  return { top: char.top + char.height / 2 - height / 2, height };
}

/** The heights probed for characters: the spot, then half-line steps either side within what is visible. */
export function probeHeights(spot: number, lineHeight: number, visible: { top: number; bottom: number }): number[] {
  const heights = [spot];
  for (let step = 1; step <= PROBES_EACH_SIDE; step++) heights.push(spot - (step * lineHeight) / 2, spot + (step * lineHeight) / 2);
  return heights.filter((y) => y >= visible.top && y <= visible.bottom);
}

/**
 * The line to focus among the lines found (by their middles): the nearest to the spot, unless
 * the current one is still on screen and no more than 0.2 lines further from the spot.
 */
export function chooseLine<T extends { middle: number }>(found: readonly T[], spot: number, lineHeight: number, current?: T): T | undefined {
  let nearest: T | undefined;
  for (const line of found) if (!nearest || Math.abs(line.middle - spot) < Math.abs(nearest.middle - spot)) nearest = line;
  if (current && nearest && Math.abs(current.middle - spot) <= Math.abs(nearest.middle - spot) + SNAP_LEEWAY * lineHeight) return current;
  return nearest ?? current;
}
