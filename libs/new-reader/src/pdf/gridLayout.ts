import { along, across, mostCommonSize, type Flow, type Size } from './cellSizes';

export interface GridLayoutInput {
  /** Number of positions (pages plus an open thread strip). */
  count: number;
  /** Measured sizes at zoom 1 by position. */
  measured: ReadonlyMap<number, Size>;
  /**
   * The size unmeasured positions are estimated with; by default the most common measured size.
   * The grid gives the pages' own, so that an open thread strip's cell does not count.
   */
  common?: Size;
  viewScale: number;
  gutter: number;
  flow: Flow;
  continuous: boolean;
  viewer: Size;
  /**
   * The minimum slot of a page not yet measured in non-continuous vertical flow; the window's
   * inner height, which may differ from the viewer's.
   */
  windowInnerHeight?: number;
}

export interface Margins {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

const hundredths = (n: number) => Math.round(n * 100) / 100;

/**
 * The geometry of the page strip: where each cell lies along the flow and how long the whole
 * strip is. Measured cells use their own size; every other position uses the most common
 * measured size, so a book of any length can be laid out without measuring the pages before the
 * place it opens at.
 */
export class GridLayout {
  readonly common: Size;
  readonly margins: Margins;
  readonly contentLength: number;
  readonly contentCross: number;
  /** The slot an unmeasured position takes, gutter included. */
  readonly estimatedSlot: number;
  private readonly measuredPositions: number[];

  constructor(private readonly input: GridLayoutInput) {
    const { measured, count, flow, viewScale, gutter, continuous, viewer } = input;
    this.measuredPositions = [...measured.keys()].filter((p) => p >= 1 && p <= count).sort((a, b) => a - b);
    this.common = input.common ?? mostCommonSize(this.measuredPositions.map((p) => measured.get(p)!)) ?? { width: 0, height: 0 };
    const unmeasuredMinimum = flow === 'Vertical' ? (input.windowInnerHeight ?? viewer.height) : viewer.width;
    const estimate = along(this.common, flow) * viewScale + gutter;
    this.estimatedSlot = continuous ? estimate : Math.max(estimate, unmeasuredMinimum);

    let length = 0;
    for (const p of this.measuredPositions) length += this.slot(p);
    if (this.measuredPositions.length > 0) length -= gutter;
    length += (count - this.measuredPositions.length) * this.estimatedSlot;
    this.contentLength = hundredths(Math.max(0, length));
    this.contentCross = hundredths(across(this.common, flow) * viewScale);

    const first = measured.get(1);
    const last = measured.get(count);
    const margin = (space: number, size: number) => Math.max(0, (space - size * viewScale) / 2);
    const horizontal = flow === 'Horizontal';
    this.margins = {
      left: margin(viewer.width, (horizontal ? first?.width : undefined) ?? this.common.width),
      right: margin(viewer.width, (horizontal ? last?.width : undefined) ?? this.common.width),
      top: margin(viewer.height, (!horizontal ? first?.height : undefined) ?? this.common.height),
      bottom: margin(viewer.height, (!horizontal ? last?.height : undefined) ?? this.common.height),
    };
  }

  get flow(): Flow {
    return this.input.flow;
  }

  get leadingMargin(): number {
    return this.input.flow === 'Horizontal' ? this.margins.left : this.margins.top;
  }

  /** The viewer the strip is laid out in. */
  get viewer(): Size {
    return this.input.viewer;
  }

  get viewerLength(): number {
    return along(this.input.viewer, this.input.flow);
  }

  isMeasured(position: number): boolean {
    return this.input.measured.has(position);
  }

  /** The size of a cell on screen: its measured size, or the most common one, at the view scale. */
  cellSize(position: number): Size {
    const size = this.input.measured.get(position) ?? this.common;
    return { width: size.width * this.input.viewScale, height: size.height * this.input.viewScale };
  }

  cellLength(position: number): number {
    return along(this.cellSize(position), this.input.flow);
  }

  /** The room a measured cell takes along the flow, gutter included. */
  slot(position: number): number {
    if (!this.input.measured.has(position)) return this.estimatedSlot;
    const length = this.cellLength(position) + this.input.gutter;
    return this.input.continuous ? length : Math.max(length, this.viewerLength);
  }

  /** The cell's offset along the flow from the start of the content (margins not included). */
  offset(position: number): number {
    let offset = 0;
    let measuredBefore = 0;
    for (const p of this.measuredPositions) {
      if (p >= position) break;
      offset += this.slot(p);
      measuredBefore++;
    }
    return offset + (position - 1 - measuredBefore) * this.estimatedSlot;
  }

  /** The scroll offset that centres a position in the viewer. */
  scrollOffsetOf(position: number): number {
    const closest = this.closestMeasuredByPosition(position);
    if (closest === undefined) {
      return this.offset(position) + this.leadingMargin - this.viewerLength / 2 + this.cellLength(position) / 2;
    }
    return this.centredOffset(closest) + (position - closest) * this.estimatedSlot;
  }

  /** The position under the viewer's centre at a scroll offset, at least 1. */
  positionAt(scrollOffset: number): number {
    let best: number | undefined;
    let bestDistance = Infinity;
    for (const p of this.measuredPositions) {
      const distance = Math.abs(this.centredOffset(p) - scrollOffset);
      if (distance < bestDistance) {
        best = p;
        bestDistance = distance;
      }
    }
    const reference = best ?? 1;
    const referenceOffset = best === undefined ? this.scrollOffsetOf(1) : this.centredOffset(reference);
    const step = this.estimatedSlot > 0 ? Math.round((scrollOffset - referenceOffset) / this.estimatedSlot) : 0;
    return Math.min(Math.max(1, reference + step), Math.max(1, this.input.count));
  }

  private centredOffset(position: number): number {
    return this.offset(position) + this.leadingMargin - this.viewerLength / 2 + this.cellLength(position) / 2;
  }

  private closestMeasuredByPosition(position: number): number | undefined {
    let best: number | undefined;
    for (const p of this.measuredPositions) {
      if (best === undefined || Math.abs(p - position) < Math.abs(best - position)) best = p;
    }
    return best;
  }
}

/**
 * The scroll offset that keeps the point under the zoom origin still when the content length
 * changes from `oldLength` to `newLength`: the previous scroll (without margins) scaled by the
 * change, the new margin, and the origin's shift. Answers none when there was no content to
 * scale from.
 */
export function zoomScrollOffset(args: {
  previousScroll: number;
  oldLength: number;
  newLength: number;
  newMargin: number;
  origin: number;
}): number | undefined {
  if (args.oldLength <= 0) return undefined;
  const factor = args.newLength / args.oldLength;
  return Math.round(args.previousScroll * factor + args.newMargin + (args.origin * factor - args.origin));
}

/**
 * The scroll offset that keeps the content point at the viewer's centre at the centre after the
 * viewer changed size and the strip was fitted to it again: the point moves with the strip's
 * length, the centre with the viewer. `previousScroll` is the old offset less the old margin.
 */
export function resizeScrollOffset(args: {
  previousScroll: number;
  oldLength: number;
  newLength: number;
  newMargin: number;
  oldCentre: number;
  newCentre: number;
}): number | undefined {
  if (args.oldLength <= 0) return undefined;
  const factor = args.newLength / args.oldLength;
  return Math.max(0, Math.round((args.previousScroll + args.oldCentre) * factor + args.newMargin - args.newCentre));
}

/**
 * The scroll offset along the flow that keeps the point at the viewer's centre where it was on
 * its page after the strip was laid out again for a viewer of another size: the same page, the
 * same share of the way into it, at the new centre. Pages scale with the viewer and the gutters
 * between them do not, so scaling the whole strip would move a page by its share of the gutters.
 * `previousScroll` is the old offset, margin included. Answers none when there was no strip.
 */
export function resizedAlongOffset(previous: GridLayout, next: GridLayout, previousScroll: number): number | undefined {
  if (previous.contentLength <= 0) return undefined;
  const position = previous.positionAt(previousScroll);
  const start = previous.offset(position) + previous.leadingMargin;
  const length = previous.cellLength(position);
  const share = length > 0 ? (previousScroll + previous.viewerLength / 2 - start) / length : 0.5;
  const target = next.offset(position) + next.leadingMargin + share * next.cellLength(position) - next.viewerLength / 2;
  return Math.max(0, Math.round(target));
}
