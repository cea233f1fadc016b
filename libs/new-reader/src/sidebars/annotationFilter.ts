import { FILTER_LABELS } from '../highlights/filterAnnoByOptions';

/** The annotation types the sheet's filter offers, in its order. */
export const SHEET_TYPES = ['Path', 'Rectangle', 'OverlayText', 'Circle', 'HTML', 'Media', 'Image', 'Text'] as const;

/** The filter of a book that has none saved: everything. */
export const DEFAULT_SHEET_FILTER = `${FILTER_LABELS.all}|${SHEET_TYPES.join('|')}`;

/** The types a filter text shows: what follows its label, "|" by "|". */
export function filterTypes(filter: string): string[] {
  return filter.split('|').slice(1).filter(Boolean);
}

/** The filter after the chosen types changed: its label kept when it says none or mine. */
export function withTypes(filter: string, types: readonly string[]): string {
  const label = filter.includes(FILTER_LABELS.none) ? FILTER_LABELS.none : filter.includes(FILTER_LABELS.mine) ? FILTER_LABELS.mine : FILTER_LABELS.filtering;
  return [label, ...types].join('|');
}

/** The filter after the chosen people changed: showing everything no longer holds. */
export function afterUsersChanged(filter: string): string {
  return filter.replace(FILTER_LABELS.all, FILTER_LABELS.filtering);
}

/**
 * The filter as it is applied: "All Annotations" only when every type is chosen and every known
 * user is among the authors (a test of the sets, since the author list may hold people who are no
 * longer known, or one person twice).
 */
export function appliedFilter(filter: string, authors: readonly string[], knownUserIds: readonly string[]): string {
  const types = new Set(filterTypes(filter));
  const chosen = new Set(authors);
  const everything = SHEET_TYPES.every((type) => types.has(type)) && knownUserIds.every((id) => chosen.has(id));
  return everything ? filter.replace(FILTER_LABELS.filtering, FILTER_LABELS.all) : filter.replace(FILTER_LABELS.all, FILTER_LABELS.filtering);
}

/** A select-all switch: clears all when all are chosen, else chooses all. */
export function toggleAll<T>(chosen: readonly T[], all: readonly T[]): T[] {
  const held = new Set(chosen);
  return all.every((item) => held.has(item)) ? [] : [...all];
}

export function toggleOne<T>(chosen: readonly T[], item: T): T[] {
  return chosen.includes(item) ? chosen.filter((held) => held !== item) : [...chosen, item];
}
