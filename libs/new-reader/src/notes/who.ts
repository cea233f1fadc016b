import { FILTER_LABELS, type FilteredAnnotation } from '../highlights/filterAnnoByOptions';

/** Whose annotations to show: the user's own, everyone else's, both or neither. */
export interface Who {
  mine: boolean;
  shared: boolean;
}

export const BOTH: Who = { mine: true, shared: true };
export const NEITHER: Who = { mine: false, shared: false };

/**
 * A member of a saved author list that is nobody: it marks the list as "everyone but me", so a
 * Shared only filter still reads back as such before anybody else has annotated the book.
 */
export const SHARED_MARK = '~shared-with-me';

/** The types named by a filter written here, in the order they are written. */
export const ALL_TYPES = ['Text', 'Path', 'OverlayText', 'Rectangle', 'Circle', 'Image', 'Media', 'HTML'] as const;

export interface SavedWho {
  /** The view state's `annotationFilter`: a label, then "|" and each type shown. */
  filter: string;
  /** The view state's `annotationFilterUsers`. */
  users: string[];
  /** The types for the page item layer's filter. */
  types: string[];
}

export const isBoth = (who: Who) => who.mine && who.shared;
export const isSharedOnly = (who: Who) => who.shared && !who.mine;

/**
 * The saved view filter as Mine / Shared with me. Filters saved by older versions, with choices
 * per type or per person, read as the nearest pair: the types are not looked at, and any author
 * besides the user (the shared mark included) turns Shared with me on.
 */
export function readWho(filter: string | null | undefined, users: readonly string[] | null | undefined, userId: string | undefined): Who {
  if (!filter || filter.includes(FILTER_LABELS.all)) return BOTH;
  if (filter.includes(FILTER_LABELS.none)) return NEITHER;
  if (users == null) return BOTH;
  return {
    mine: userId !== undefined && users.includes(userId),
    shared: users.some((user) => user !== userId),
  };
}

/** The other people, in the order given, without the user, the shared mark or repeats. */
function othersOf(others: readonly string[], userId: string | undefined): string[] {
  return [...new Set(others)].filter((id) => id !== userId && id !== SHARED_MARK);
}

const withTypes = (label: string) => [label, ...ALL_TYPES].join('|');

/** The saved filter and author list that make the pages show what a `Who` says. */
export function writeWho(who: Who, userId: string | undefined, others: readonly string[]): SavedWho {
  const me = userId ? [userId] : [];
  const rest = othersOf(others, userId);
  if (isBoth(who)) return { filter: withTypes(FILTER_LABELS.all), users: [...me, ...rest], types: [...ALL_TYPES] };
  if (!who.mine && !who.shared) return { filter: FILTER_LABELS.none, users: [...me, ...rest], types: [] };
  const users = who.mine ? me : [SHARED_MARK, ...rest];
  return { filter: withTypes(FILTER_LABELS.filtering), users, types: [...ALL_TYPES] };
}

/**
 * A saved Shared only list names the other authors there were when it was saved; it goes stale
 * when somebody new annotates the book, whose notes the pages would then leave out.
 */
export function sharedListStale(who: Who, users: readonly string[] | null | undefined, others: readonly string[]): boolean {
  if (!isSharedOnly(who)) return false;
  const saved = new Set(users ?? []);
  return others.some((id) => id !== SHARED_MARK && !saved.has(id));
}

/** Whether a list filtered by `who` shows an annotation. A published publisher annotation always shows. */
export function whoMatches(annotation: FilteredAnnotation, who: Who, userId: string | undefined): boolean {
  if (annotation.options?.type === 'Publisher' && annotation.options?.status === 'Published') return true;
  return userId !== undefined && annotation.author === userId ? who.mine : who.shared;
}

/** The authors of the book's annotations other than the user, in the order they first appear. */
export function otherAuthors(annotations: readonly { author?: string }[], userId: string | undefined): string[] {
  const seen = new Set<string>();
  for (const { author } of annotations) {
    if (author && author !== userId) seen.add(author);
  }
  return [...seen];
}
