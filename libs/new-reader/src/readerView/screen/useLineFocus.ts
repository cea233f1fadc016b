import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type RefObject } from 'react';
import { characterAt } from './characterAt';
import { bandAround, chooseLine, probeHeights, SPOT_SHARE, type BandBox } from './lineFocus';

/** A band that moves by half a pixel or less is not drawn again. */
const REDRAW_PX = 0.5;
/** When no line is found as line focus turns on (the text is still coming), it looks again after this. */
const RETRY_MS = 300;

export interface LineFocus {
  /** The band, in the scroller's visible area; none while off or before a line is found. */
  band?: BandBox;
  /** Where the band sits, from the top of the visible area. */
  spotY: number;
  placeOn(range: Range): void;
  focusedRange?: Range;
  refresh(): void;
  onScrolled(): void;
  /** A click on the text: answers true when it moved the band. */
  onTap(point: { x: number; y: number }): boolean;
  onKeyDown(event: KeyboardEvent): void;
}

interface FoundLine {
  middle: number;
  range: Range;
  rect: DOMRect;
}

/**
 * Line focus over a column: a band at a spot on the screen, measured from one character of the
 * line there, snapped to the nearest line after every scroll and layout change.
 */
export function useLineFocus({
  enabled,
  lineSpacing,
  fontSizePx,
  scrollRef,
  flowRef,
}: {
  enabled: boolean;
  lineSpacing: number;
  fontSizePx: number;
  scrollRef: RefObject<HTMLElement | null>;
  flowRef: RefObject<HTMLElement | null>;
}): LineFocus {
  const [band, setBand] = useState<BandBox>();
  const spot = useRef<number | undefined>(undefined);
  const current = useRef<FoundLine | undefined>(undefined);
  const frame = useRef<number | undefined>(undefined);
  const lineHeight = fontSizePx * lineSpacing;
  const live = useRef({ enabled, lineHeight, lineSpacing });
  live.current = { enabled, lineHeight, lineSpacing };

  const lineAt = useCallback((y: number): FoundLine | undefined => {
    const flow = flowRef.current;
    if (!flow) return undefined;
    const box = flow.getBoundingClientRect();
    const padding = parseFloat(getComputedStyle(flow).paddingLeft) || 0;
    const range = characterAt(box.left + padding + 2, y, flow);
    if (!range) return undefined;
    const rect = range.getBoundingClientRect();
    return { middle: rect.top + rect.height / 2, range, rect };
  }, [flowRef]);

  const snap = useCallback((): boolean => {
    const scroller = scrollRef.current;
    if (!live.current.enabled || !scroller) return false;
    const view = scroller.getBoundingClientRect();
    const { lineHeight: height, lineSpacing: spacing } = live.current;
    spot.current ??= view.height * SPOT_SHARE;
    const spotY = view.top + spot.current;
    const found = probeHeights(spotY, height, { top: view.top, bottom: view.bottom })
      .map(lineAt)
      .filter((line): line is FoundLine => !!line);
    const held = current.current;
    const stillThere = held && held.range.startContainer.isConnected ? { ...held, rect: held.range.getBoundingClientRect() } : undefined;
    const onScreen = stillThere && stillThere.rect.bottom > view.top && stillThere.rect.top < view.bottom;
    const heldLine = onScreen ? { ...stillThere, middle: stillThere.rect.top + stillThere.rect.height / 2 } : undefined;
    const chosen = chooseLine(found, spotY, height, heldLine);
    if (!chosen) return false;
    current.current = chosen;
    const next = bandAround({ top: chosen.rect.top - view.top, height: chosen.rect.height }, height, spacing);
    setBand((shown) => (shown && Math.abs(shown.top - next.top) < REDRAW_PX && Math.abs(shown.height - next.height) < REDRAW_PX ? shown : next));
    return true;
  }, [scrollRef, lineAt]);

  const scheduleSnap = useCallback(() => {
    if (frame.current !== undefined) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = undefined;
      snap();
    });
  }, [snap]);

  useEffect(() => {
    if (!enabled) {
      setBand(undefined);
      current.current = undefined;
      return;
    }
    if (snap()) return;
    const timer = setTimeout(snap, RETRY_MS);
    return () => clearTimeout(timer);
  }, [enabled, snap, lineHeight]);

  // The text changing size or loading moves the lines under the band.
  useEffect(() => {
    const flow = flowRef.current;
    if (!enabled || !flow || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(scheduleSnap);
    observer.observe(flow);
    return () => observer.disconnect();
  }, [enabled, flowRef, scheduleSnap]);

  useEffect(() => () => {
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
  }, []);

  const placeAt = useCallback(
    (range: Range) => {
      const scroller = scrollRef.current;
      if (!scroller) return;
      const rect = range.getBoundingClientRect();
      spot.current = rect.top + rect.height / 2 - scroller.getBoundingClientRect().top;
      current.current = undefined;
      snap();
    },
    [scrollRef, snap],
  );

  return {
    band,
    spotY: spot.current ?? 0,
    placeOn: placeAt,
    focusedRange: current.current?.range,
    refresh: scheduleSnap,
    onScrolled: scheduleSnap,
    onTap: ({ x, y }) => {
      const flow = flowRef.current;
      if (!enabled || !flow) return false;
      const range = characterAt(x, y, flow);
      if (!range) return false;
      placeAt(range);
      return true;
    },
    onKeyDown: (event) => {
      const scroller = scrollRef.current;
      if (!enabled || !scroller || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return;
      if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      scroller.scrollTop += event.key === 'ArrowDown' ? lineHeight : -lineHeight;
      snap();
    },
  };
}
