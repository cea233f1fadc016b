export interface InitialPlace {
  initialPage?: number;
  initialLocation?: string;
}

/**
 * The place a reader link asks for: an EPUB location, a PDF page (a leading whole number, the
 * rest ignored as the address may carry more after it), or any other location text.
 */
export function parseInitialPlace(p: string | null | undefined): InitialPlace {
  if (!p) return {};
  if (p.startsWith('epubcfi')) return { initialLocation: p };
  const page = /^\s*[+-]?\d+/.exec(p);
  if (page) return { initialPage: Number.parseInt(page[0], 10) };
  return { initialLocation: p };
}
