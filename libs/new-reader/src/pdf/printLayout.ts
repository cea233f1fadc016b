import type { Size } from './cellSizes';

export const PRINT_DPI = 150;
/** An A4 sheet in points, enlarged to CSS pixels and doubled so the images stay sharp. */
export const PRINT_BOX: Size = { width: 595 * (96 / 72) * 2, height: 842 * (96 / 72) * 2 };

/** The canvas that renders a page (size in points) at the print resolution. */
export function printCanvasSize(pagePoints: Size): Size & { scale: number } {
  const scale = PRINT_DPI / 72;
  return { width: Math.floor(pagePoints.width * scale), height: Math.floor(pagePoints.height * scale), scale };
}

/** Portrait pages fill the box's height, landscape pages its width. */
export function printImageSize(page: Size): Size {
  if (page.width > page.height) {
    return { width: PRINT_BOX.width, height: (PRINT_BOX.width * page.height) / page.width };
  }
  return { width: (PRINT_BOX.height * page.width) / page.height, height: PRINT_BOX.height };
}

/** "Rendering pages (3/12) please wait..." */
export function printProgressText(index: number, printablePages: number): string {
  return `Rendering pages (${index}/${printablePages}) please wait...`;
}
