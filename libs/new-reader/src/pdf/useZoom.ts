import { useEffect, useRef, type RefObject } from 'react';
import { maxScale as defaultMax, minScale as defaultMin } from '@quillmere/data';
import { round } from '../core/constants';
import { distance, keyZoom, midpoint, pinchZoom, wheelZoom, type Point } from './zoomInput';

export interface ScrollPosition {
  left: number;
  top: number;
}

/**
 * Zoom input on the page strip: Ctrl with the wheel around the pointer, Ctrl or Cmd with "=" and
 * "-" around the window's centre, and a two-finger pinch around the fingers' midpoint. The
 * browser's own page zoom is suppressed so that only the reader zooms. The value set here is the
 * temporary zoom; the reader applies it once it stops changing.
 */
export function useZoom({
  scale,
  setScale,
  setElementOrigin,
  setScreenOrigin,
  viewportEl,
  containerEl,
  margins,
  minScale = defaultMin,
  maxScale = defaultMax,
}: {
  scale: number;
  setScale(scale: number): void;
  setElementOrigin(point: Point): void;
  setScreenOrigin(point: Point): void;
  viewportEl: RefObject<HTMLElement | null>;
  containerEl: RefObject<HTMLElement | null>;
  /** The content's leading margins, left out of the recorded scroll position. */
  margins: { left: number; top: number };
  minScale?: number;
  maxScale?: number;
}): { prevScrollPosition: RefObject<ScrollPosition> } {
  const prevScrollPosition = useRef<ScrollPosition>({ left: 0, top: 0 });
  const live = useRef({ scale, setScale, setElementOrigin, setScreenOrigin, margins, minScale, maxScale });
  live.current = { scale, setScale, setElementOrigin, setScreenOrigin, margins, minScale, maxScale };

  useEffect(() => {
    const viewport = viewportEl.current;
    if (!viewport) return;

    const setOrigins = (clientX: number, clientY: number) => {
      const rect = viewport.getBoundingClientRect();
      const screen = { x: clientX - rect.left, y: clientY - rect.top };
      live.current.setScreenOrigin(screen);
      const content = containerEl.current?.getBoundingClientRect();
      live.current.setElementOrigin(content ? { x: clientX - content.left, y: clientY - content.top } : screen);
    };
    const apply = (next: number | undefined) => {
      if (next === undefined || next === live.current.scale) return;
      live.current.scale = next;
      live.current.setScale(next);
    };

    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      setOrigins(event.clientX, event.clientY);
      const { scale: current, minScale: min, maxScale: max } = live.current;
      apply(wheelZoom(current, event.deltaY, min, max));
    };
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      const { scale: current, minScale: min, maxScale: max } = live.current;
      const next = keyZoom(current, event.key, min, max);
      if (next === undefined) return;
      event.preventDefault();
      setOrigins(window.innerWidth / 2, window.innerHeight / 2);
      apply(next);
    };

    let pinch: { startZoom: number; startDistance: number } | undefined;
    const touchPoints = (event: TouchEvent): [Point, Point] => [
      { x: event.touches[0].clientX, y: event.touches[0].clientY },
      { x: event.touches[1].clientX, y: event.touches[1].clientY },
    ];
    const onTouchStart = (event: TouchEvent) => {
      if (event.touches.length !== 2) return;
      const [a, b] = touchPoints(event);
      pinch = { startZoom: live.current.scale, startDistance: distance(a, b) };
      const centre = midpoint(a, b);
      setOrigins(centre.x, centre.y);
    };
    const onTouchMove = (event: TouchEvent) => {
      if (event.touches.length > 1) event.preventDefault();
      if (!pinch || event.touches.length !== 2) return;
      const [a, b] = touchPoints(event);
      const { minScale: min, maxScale: max } = live.current;
      apply(pinchZoom(pinch.startZoom, pinch.startDistance, distance(a, b), min, max));
    };
    const onTouchEnd = (event: TouchEvent) => {
      if (event.touches.length < 2) pinch = undefined;
    };
    const onScroll = () => {
      const { left, top } = live.current.margins;
      prevScrollPosition.current = { left: round(viewport.scrollLeft - left), top: round(viewport.scrollTop - top) };
    };
    const suppress = (event: Event) => event.preventDefault();
    const onBodyWheel = (event: WheelEvent) => {
      if (event.ctrlKey) event.preventDefault();
    };

    viewport.addEventListener('wheel', onWheel, { passive: false });
    viewport.addEventListener('touchstart', onTouchStart, { passive: true });
    viewport.addEventListener('touchmove', onTouchMove, { passive: false });
    viewport.addEventListener('touchend', onTouchEnd);
    viewport.addEventListener('scroll', onScroll, { passive: true });
    window.addEventListener('keydown', onKey);
    document.body.addEventListener('wheel', onBodyWheel, { passive: false });
    for (const name of ['gesturestart', 'gesturechange', 'gestureend']) document.addEventListener(name, suppress);
    return () => {
      viewport.removeEventListener('wheel', onWheel);
      viewport.removeEventListener('touchstart', onTouchStart);
      viewport.removeEventListener('touchmove', onTouchMove);
      viewport.removeEventListener('touchend', onTouchEnd);
      viewport.removeEventListener('scroll', onScroll);
      window.removeEventListener('keydown', onKey);
      document.body.removeEventListener('wheel', onBodyWheel);
      for (const name of ['gesturestart', 'gesturechange', 'gestureend']) document.removeEventListener(name, suppress);
    };
  }, [viewportEl, containerEl]);

  return { prevScrollPosition };
}
