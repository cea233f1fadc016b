/** Epoch seconds stay below this; larger numbers are milliseconds. */
const MILLISECONDS_FROM = 1_000_000_000_000;

/**
 * Reads an attempt's `created` or `submittedAt` as epoch milliseconds. Numbers, and texts that
 * read as numbers, are epoch seconds below 10^12 and milliseconds otherwise; any other text is a
 * date; what cannot be read counts as 0.
 */
export function readTime(value: unknown): number {
  const numeric = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  if (Number.isFinite(numeric)) return numeric < MILLISECONDS_FROM ? numeric * 1000 : numeric;
  if (typeof value !== 'string') return 0;
  const parsed = Date.parse(value);
  return Number.isFinite(parsed) ? parsed : 0;
}

/** A copy of the attempts, newest first by created time; equal times keep their order. */
export function newestFirst<T extends { created?: unknown }>(attempts: readonly T[]): T[] {
  return attempts
    .map((attempt, index) => ({ attempt, index, time: readTime(attempt.created) }))
    .sort((a, b) => b.time - a.time || a.index - b.index)
    .map(({ attempt }) => attempt);
}
