import { describe, expect, it } from 'vitest';
import { fitWidthZoom, zoomIn, zoomOut, zoomPercent, ZOOM_PRESETS } from './zoomSteps';

describe('zoom steps', () => {
  it.each([
    ['out', 1, 1],
    ['out', 1.05, 1],
    ['out', 2, 1.9],
    ['in', 1.1, 1.2],
    ['in', 3.95, 4],
    ['in', 4, 4],
  ])('zooming %s from %d gives %d', (direction, from, to) => {
    expect((direction === 'in' ? zoomIn : zoomOut)(from)).toBe(to);
  });

  it('never drifts off the tenth after many steps', () => {
    let zoom = 1;
    for (let i = 0; i < 7; i++) zoom = zoomIn(zoom);
    expect(zoom).toBe(1.7);
    expect(zoomPercent(zoom)).toBe(170);
  });

  it('offers the presets from 100% to 400%', () => {
    expect(ZOOM_PRESETS.map((p) => p.percent)).toEqual(['100', '125', '150', '175', '200', '250', '300', '400']);
  });
});

describe('fitWidthZoom', () => {
  it.each([
    ['fills the viewer with the page', 1200, 400, 1.5, 2],
    ['falls back to 1 before a page is measured', 1200, 0, 1, 1],
    ['falls back to 1 for a viewer not laid out', Number.NaN, 400, 1, 1],
    ['stays within the zoom limits above', 4000, 400, 1, 4],
    ['stays within the zoom limits below', 300, 400, 1, 1],
  ])('%s', (_name, viewerWidth, pageWidth, baseScale, zoom) => {
    expect(fitWidthZoom(viewerWidth, pageWidth, baseScale)).toBe(zoom);
  });
});
