export interface Size {
  width: number;
  height: number;
}

export type Flow = 'Horizontal' | 'Vertical';

/** CSS pixels per PDF point: a page's size at zoom 1 is its size in points × 96 / 72. */
export const CSS_PER_POINT = 96 / 72;

export function cssSizeOfPage(viewportAtScale1: Size): Size {
  return { width: viewportAtScale1.width * CSS_PER_POINT, height: viewportAtScale1.height * CSS_PER_POINT };
}

/**
 * The value that occurs most often; on a tie the smallest of the tied values, so the estimate does
 * not depend on the order in which pages happened to arrive.
 */
export function mostCommon(values: Iterable<number>): number | undefined {
  const tally = new Map<number, number>();
  for (const v of values) tally.set(v, (tally.get(v) ?? 0) + 1);
  let best: number | undefined;
  let bestCount = 0;
  for (const [value, count] of [...tally].sort((a, b) => a[0] - b[0])) {
    if (count > bestCount) {
      best = value;
      bestCount = count;
    }
  }
  return best;
}

export function mostCommonSize(measured: Iterable<Size>): Size | undefined {
  const sizes = [...measured];
  const width = mostCommon(sizes.map((s) => s.width));
  const height = mostCommon(sizes.map((s) => s.height));
  return width === undefined || height === undefined ? undefined : { width, height };
}

/** The scale that fits the most common page into the viewer; 1 until a page is measured. */
export function baseScale(common: Size | undefined, viewer: Size, gutter: number): number {
  if (!common || common.width <= 0 || common.height <= 0 || viewer.width <= 0 || viewer.height <= 0) return 1;
  if (common.height / viewer.height > common.width / viewer.width) return (viewer.height - gutter) / common.height;
  return (viewer.width - gutter) / common.width;
}

export function along(size: Size, flow: Flow): number {
  return flow === 'Horizontal' ? size.width : size.height;
}

export function across(size: Size, flow: Flow): number {
  return flow === 'Horizontal' ? size.height : size.width;
}
