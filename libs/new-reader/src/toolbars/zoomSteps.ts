import { maxScale, minScale, scaleModes, scaleStep } from '@quillmere/data';
import { round } from '../core/constants';
import { clampZoom } from '../pdf/zoomInput';

/** The preset levels of the zoom select, smallest first, as their whole percent and factor. */
export const ZOOM_PRESETS: readonly { percent: string; zoom: number }[] = Object.entries(scaleModes)
  .map(([percent, zoom]) => ({ percent, zoom }))
  .sort((a, b) => a.zoom - b.zoom);

export function zoomIn(zoom: number): number {
  return clampZoom(round(zoom + scaleStep), minScale, maxScale);
}

export function zoomOut(zoom: number): number {
  return clampZoom(round(zoom - scaleStep), minScale, maxScale);
}

/**
 * The zoom at which the most common page fills the viewer's width. The grid already scales pages
 * by `baseScale` to fit them whole, so the zoom is the viewer's width over the page's width at
 * that scale. Before any page is measured there is no such number, and the zoom goes back to 1.
 */
export function fitWidthZoom(viewerWidth: number, mostCommonWidth: number, baseScale: number): number {
  const zoom = viewerWidth / (mostCommonWidth * baseScale);
  if (!Number.isFinite(zoom) || zoom <= 0) return 1;
  return clampZoom(round(zoom), minScale, maxScale);
}

export function zoomPercent(zoom: number): number {
  return Math.round(zoom * 100);
}
