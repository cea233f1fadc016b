import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import type { DocumentControlActions } from '@quillmere/data';
import type { PDFLinkService } from './pdfViewerLib';
import type { Flow } from './cellSizes';
import type { GridLayout } from './gridLayout';
import type { SlotMap } from './slotMap';
import { resizedAlongOffset, resizeScrollOffset, zoomScrollOffset } from './gridLayout';
import type { ScrollPosition } from './useZoom';
import type { Point } from './zoomInput';
import { isClampedJump, isTakeOverKey } from './takeOver';
import { toolbarsCovering } from '../toolbars/useToolbarInsets';

const MAX_JUMP_RETRIES = 10;
const hundredths = (n: number) => Math.round(n * 100) / 100;

/**
 * Connects the strip's scroll position with the reading place. Until the reader takes over
 * (the first wheel, touch, pointer press, scrolling key, zoom or navigation), the place the book
 * opened on is the truth: every change of layout jumps back to it, because the pages around it
 * are still being measured and the browser clamps scrolls beyond content not laid out yet.
 * After the take-over, scrolling sets the place.
 */
export function usePDFGridNavigation({
  viewportRef,
  layout,
  flow,
  continuous,
  gutterSize,
  count,
  slots,
  currentPos,
  location,
  setLocation,
  documentControl,
  linkService,
  prevScrollPosition,
  screenOrigin,
  viewScale,
  zoom,
}: {
  viewportRef: RefObject<HTMLElement | null>;
  layout: GridLayout;
  flow: Flow;
  continuous: boolean;
  /** The gutter setting; the gutter on screen also grows with the zoom, which is not a change of it. */
  gutterSize: number;
  /** The number of positions: the pages and an open thread strip. */
  count: number;
  /** Positions ↔ pages: the place is always a page, scrolls and jumps are in positions. */
  slots: SlotMap;
  /** The position of the place. */
  currentPos: number;
  location: string | undefined;
  setLocation(location: string): void;
  documentControl: DocumentControlActions | undefined;
  linkService: PDFLinkService | undefined;
  prevScrollPosition: RefObject<ScrollPosition>;
  screenOrigin: Point;
  viewScale: number;
  /** The reader's zoom; the scale also changes with the viewer's size, which is not a zoom. */
  zoom: number;
}) {
  const takenOver = useRef(false);
  const lastJump = useRef<number | undefined>(undefined);
  const frame = useRef<number | undefined>(undefined);
  const fractions = useRef({ along: 0, across: 0 });
  // The offsets the last scroll left, before a new layout can clamp them.
  const scrolled = useRef<{ left: number; top: number } | undefined>(undefined);
  const live = useRef({ layout, flow, currentPos, location, setLocation, count, slots });
  live.current = { layout, flow, currentPos, location, setLocation, count, slots };

  const alongKey = (f: Flow) => (f === 'Horizontal' ? 'scrollLeft' : 'scrollTop');
  const acrossKey = (f: Flow) => (f === 'Horizontal' ? 'scrollTop' : 'scrollLeft');

  const takeOver = useCallback(() => {
    if (takenOver.current) return;
    takenOver.current = true;
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
  }, []);

  const jumpTo = useCallback((position: number) => {
    const element = viewportRef.current;
    if (!element) return;
    const target = Math.max(0, Math.ceil(live.current.layout.scrollOffsetOf(position)));
    const key = alongKey(live.current.flow);
    lastJump.current = target;
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    let retries = 0;
    const attempt = () => {
      frame.current = undefined;
      element[key] = target;
      if (Math.abs(element[key] - target) > 1 && retries++ < MAX_JUMP_RETRIES) {
        frame.current = requestAnimationFrame(attempt);
      }
    };
    attempt();
  }, [viewportRef]);

  // A page asked for lands with its top in sight: below the top bar where the bars lie over the
  // pages (a narrow window with the bars out), which only a vertical strip can do.
  const scrollToPosition = useCallback((position: number) => {
    const element = viewportRef.current;
    if (!element) return;
    const { flow: f, layout: grid } = live.current;
    const covered = f === 'Vertical' ? toolbarsCovering(element).top : 0;
    element[alongKey(f)] = Math.max(0, Math.ceil(grid.scrollOffsetOf(position) - covered));
  }, [viewportRef]);

  // The opening jump, repeated whenever the layout moves under it.
  useLayoutEffect(() => {
    if (!takenOver.current && count > 0) jumpTo(currentPos);
  }, [jumpTo, layout.contentLength, layout.viewerLength, flow, location, currentPos, count]);

  useEffect(() => () => {
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
  }, []);

  // Scrolls and the events that hand the place over to the reader.
  useEffect(() => {
    const element = viewportRef.current;
    if (!element) return;
    const onScroll = () => {
      scrolled.current = { left: element.scrollLeft, top: element.scrollTop };
      const { layout: grid, flow: f, location: place, setLocation: set } = live.current;
      const key = alongKey(f);
      const position = element[key];
      const margins = grid.margins;
      const alongMargin = f === 'Horizontal' ? margins.left : margins.top;
      const acrossMargin = f === 'Horizontal' ? margins.top : margins.left;
      fractions.current = {
        along: grid.contentLength > 0 ? hundredths((position - alongMargin) / grid.contentLength) : 0,
        across: grid.contentCross > 0 ? hundredths((element[acrossKey(f)] - acrossMargin) / grid.contentCross) : 0,
      };
      if (!takenOver.current) {
        const target = lastJump.current;
        const max = f === 'Horizontal' ? element.scrollWidth - element.clientWidth : element.scrollHeight - element.clientHeight;
        if (target === undefined || Math.abs(position - target) <= 2 || isClampedJump(position, target, max)) return;
        takeOver();
      }
      const page = String(live.current.slots.pageOfSlot(grid.positionAt(position)));
      if (page !== place) set(page);
    };
    const onKey = (event: KeyboardEvent) => {
      if (isTakeOverKey(event)) takeOver();
    };
    element.addEventListener('scroll', onScroll, { passive: true });
    element.addEventListener('wheel', takeOver, { passive: true });
    element.addEventListener('touchstart', takeOver, { passive: true });
    element.addEventListener('pointerdown', takeOver);
    document.addEventListener('keydown', onKey, true);
    return () => {
      element.removeEventListener('scroll', onScroll);
      element.removeEventListener('wheel', takeOver);
      element.removeEventListener('touchstart', takeOver);
      element.removeEventListener('pointerdown', takeOver);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [viewportRef, takeOver]);

  // A new zoom origin means a zoom gesture: the reader is in charge.
  const firstOrigin = useRef(true);
  useEffect(() => {
    if (firstOrigin.current) {
      firstOrigin.current = false;
      return;
    }
    takeOver();
  }, [screenOrigin, takeOver]);

  // Zoom: keep the point under the origin still. The same zoom at a new scale means the viewer
  // changed size (the window, or pinned bars) and the pages were fitted to it again: the page at
  // the centre stays at the centre, wherever the pointer last zoomed.
  const previousLengths = useRef({ width: 0, height: 0, viewScale, zoom, margins: layout.margins, viewer: layout.viewer, layout });
  useLayoutEffect(() => {
    const element = viewportRef.current;
    const width = flow === 'Horizontal' ? layout.contentLength : layout.contentCross;
    const height = flow === 'Horizontal' ? layout.contentCross : layout.contentLength;
    const previous = previousLengths.current;
    previousLengths.current = { width, height, viewScale, zoom, margins: layout.margins, viewer: layout.viewer, layout };
    if (!element || !takenOver.current || previous.viewScale === viewScale) return;
    const lengths = { width, height };
    const from = scrolled.current ?? { left: element.scrollLeft, top: element.scrollTop };
    const alongSide = flow === 'Horizontal' ? 'left' : 'top';
    const offset = (side: 'left' | 'top', size: 'width' | 'height') =>
      previous.zoom === zoom
        ? side === alongSide && previous.layout.flow === flow
          ? resizedAlongOffset(previous.layout, layout, from[side])
          : resizeScrollOffset({
              previousScroll: from[side] - previous.margins[side],
              oldLength: previous[size],
              newLength: lengths[size],
              newMargin: layout.margins[side],
              oldCentre: previous.viewer[size] / 2,
              newCentre: layout.viewer[size] / 2,
            })
        : zoomScrollOffset({
            previousScroll: prevScrollPosition.current[side],
            oldLength: previous[size],
            newLength: lengths[size],
            newMargin: layout.margins[side],
            origin: side === 'left' ? screenOrigin.x : screenOrigin.y,
          });
    const left = offset('left', 'width');
    const top = offset('top', 'height');
    if (left !== undefined) element.scrollLeft = left;
    if (top !== undefined) element.scrollTop = top;
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the scroll position is kept only across a change of the zoom
  }, [viewScale, layout]);

  // Flow and gutter changes keep the relative place along the book.
  const previousFlow = useRef({ flow, gutterSize, continuous });
  useLayoutEffect(() => {
    const element = viewportRef.current;
    const previous = previousFlow.current;
    previousFlow.current = { flow, gutterSize, continuous };
    if (!element || !takenOver.current) return;
    if (previous.continuous !== continuous) return jumpTo(currentPos);
    if (previous.flow === flow && previous.gutterSize === gutterSize) return;
    const { along, across } = fractions.current;
    const margins = layout.margins;
    element[alongKey(flow)] = along * layout.contentLength + (flow === 'Horizontal' ? margins.left : margins.top);
    element[acrossKey(flow)] = across * layout.contentCross + (flow === 'Horizontal' ? margins.top : margins.left);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the place is kept only across a change of the flow, the gutter or the continuous mode
  }, [flow, gutterSize, continuous]);

  // Navigation requests, each carried out once.
  const handled = useRef<DocumentControlActions | undefined>(undefined);
  useEffect(() => {
    if (!documentControl || handled.current === documentControl || count < 1) return;
    handled.current = documentControl;
    const map = live.current.slots;
    const pageCount = map.slotOfThread === undefined ? count : count - 1;
    const clamp = (p: number) => Math.min(Math.max(1, p), pageCount);
    switch (documentControl.type) {
      case 'changeLocation': {
        const page = Number(documentControl.location);
        if (!Number.isInteger(page)) return;
        if (!takenOver.current) {
          // Still opening: the requested page becomes the place the book opens on.
          live.current.setLocation(String(clamp(page)));
          jumpTo(map.slotOfPage(clamp(page)));
          return;
        }
        scrollToPosition(map.slotOfPage(clamp(page)));
        return;
      }
      case 'gotoToc':
        takeOver();
        void linkService?.goToDestination(documentControl.item.dest as string | unknown[]);
        return;
      case 'next':
      case 'prev':
        takeOver();
        scrollToPosition(map.slotOfPage(clamp(map.pageOfSlot(live.current.currentPos) + (documentControl.type === 'next' ? 1 : -1))));
        return;
      default:
        takeOver();
    }
  }, [documentControl, count, jumpTo, scrollToPosition, takeOver, linkService]);

  return { takeOver, isTakenOver: () => takenOver.current };
}
