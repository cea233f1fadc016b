import type { TOCItem } from '@quillmere/data';

/** An entry of the book's navigation as the renderer reads it. */
export interface NavigationEntry {
  label: string;
  href: string;
  subitems?: NavigationEntry[];
}

/** Whether the section an entry points at is in the reading order; none is looked up by href. */
export type IsLinear = (href: string) => boolean;

/**
 * The reader's contents from the book's navigation: only entries whose section is in the
 * reading order are kept, with their sub-entries; a non-linear entry goes with all beneath it.
 */
export function epubContents(entries: readonly NavigationEntry[] | undefined, isLinear: IsLinear): TOCItem<string>[] {
  return (entries ?? [])
    .filter((entry) => isLinear(entry.href))
    .map((entry) => ({
      title: entry.label.trim(),
      dest: entry.href,
      newWindow: false,
      items: epubContents(entry.subitems, isLinear),
    }));
}
