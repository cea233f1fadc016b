import { findStates, type FindState } from '@quillmere/data';

/** What the search bar's counter shows: nothing, a spinner, or a line of text. */
export type MatchStatus = { kind: 'none' } | { kind: 'pending' } | { kind: 'text'; text: string };

const NONE: MatchStatus = { kind: 'none' };
const PENDING: MatchStatus = { kind: 'pending' };

/**
 * The counter for a search. Before any search has run (no find state) there is nothing to
 * report, so a query typed during the debounce does not flash "No matches".
 */
export function matchStatus(
  query: string,
  findState: FindState | undefined,
  current: number | undefined,
  total: number | undefined,
): MatchStatus {
  if (!query.trim() || findState === undefined) return NONE;
  if (findState === findStates.PENDING) return PENDING;
  if (findState === findStates.NOT_FOUND || total === 0) return { kind: 'text', text: 'No matches' };
  if (total === undefined || total === null) return NONE;
  if (current) return { kind: 'text', text: `${current} of ${total}` };
  return { kind: 'text', text: `${total} found` };
}
