export const PRINT_ONLY_ALLOWED = 'Please only print the allowed pages.';

/** The printable pages as the dialog writes them. */
export function printableRange(numPages: number): string {
  return `1-${numPages}`;
}

export type PrintSelection = { ok: true; pages: number[] } | { ok: false; message: string };

const integerPattern = /^\s*[+-]?\d+/;

/**
 * Reads the dialog's page entry ("1,2,4-6"). A range's ends are checked against the printable
 * pages before the range is expanded, so an entry such as "1-999999999" is refused at once
 * instead of building a list of a billion pages; a range whose ends are not numbers is refused
 * rather than silently standing for no pages. A single entry must be a printable page exactly as
 * written, so " 2" is refused.
 */
export function parsePrintSelection(entry: string, numPages: number): PrintSelection {
  const refuse: PrintSelection = { ok: false, message: PRINT_ONLY_ALLOWED };
  const pages: number[] = [];
  for (const part of entry.split(',')) {
    if (part.includes('-')) {
      const ends = part.split('-');
      if (ends.length !== 2 || !integerPattern.test(ends[0]) || !integerPattern.test(ends[1])) return refuse;
      const a = parseInt(ends[0], 10);
      const b = parseInt(ends[1], 10);
      const from = Math.min(a, b);
      const to = Math.max(a, b);
      if (from < 1 || to > numPages) return refuse;
      for (let page = from; page <= to; page++) pages.push(page);
    } else {
      const page = Number(part);
      if (!/^\d+$/.test(part) || String(page) !== part || page < 1 || page > numPages) return refuse;
      pages.push(page);
    }
  }
  return { ok: true, pages };
}

/** The page indexes to render, from 0, in the order chosen and without repeats. */
export function pagesToRender(pages: readonly number[]): number[] {
  return [...new Set(pages.map((page) => Math.max(0, page - 1)))];
}
