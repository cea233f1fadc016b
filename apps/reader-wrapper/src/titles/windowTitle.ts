import { brandName } from '@quillmere/common';

export const TITLE_SEPARATOR = '|';

/** The first part of every window title: the product's app for the main brand, else the brand itself. */
export function rootTitle(): string {
  const name = brandName();
  return name === 'Quillmere' ? 'Quillmere App' : name;
}

/** The root title, the page's title, then each subtitle, joined by " | ". */
export function windowTitle(pageTitle: string, subtitles: readonly string[]): string {
  return [rootTitle(), pageTitle, ...subtitles].join(` ${TITLE_SEPARATOR} `);
}
