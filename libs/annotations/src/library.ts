import { checkURLForMediaType, type MediaType } from './media';

/** What the source picker offers: video and audio, images, or all three. */
export type SourceKinds = 'media' | 'image' | 'any';

/** A record of the user's own content, as the picker reads it. */
export interface ContentRecord {
  id: string;
  title?: string | null;
  downloadURI?: string | null;
  authorName?: string | null;
  updated?: string | null;
  created?: string | null;
}

/** The most records "My content" lists at once; a search finds the rest. */
export const LIBRARY_LIMIT = 50;

const KIND_TYPES: Record<SourceKinds, readonly MediaType[]> = {
  image: ['IMAGE'],
  media: ['VIDEO', 'AUDIO'],
  any: ['IMAGE', 'VIDEO', 'AUDIO'],
};

export const LIBRARY_THINGS: Record<SourceKinds, string> = {
  any: 'images, video and audio',
  image: 'images',
  media: 'audio and video',
};

const typeOf = (record: ContentRecord) => checkURLForMediaType(record.downloadURI)?.type;
const newness = (record: ContentRecord) => record.updated ?? record.created ?? '';

/**
 * The content the picker can choose from: what was uploaded from it in this session first, then
 * the user's content; only records of the kinds asked for, each id once (the first kept), newest
 * first.
 */
export function libraryRecords<T extends ContentRecord>(uploaded: readonly T[], content: readonly T[], kinds: SourceKinds): T[] {
  const wanted = KIND_TYPES[kinds];
  const seen = new Set<string>();
  const kept: T[] = [];
  for (const record of [...uploaded, ...content]) {
    const type = typeOf(record);
    if (seen.has(record.id) || !type || !wanted.includes(type)) continue;
    seen.add(record.id);
    kept.push(record);
  }
  // Compared as text: the times are ISO strings. The sort is stable, so uploads stay ahead of ties.
  return kept.sort((a, b) => (newness(a) < newness(b) ? 1 : newness(a) > newness(b) ? -1 : 0));
}

export function searchLibrary<T extends ContentRecord>(records: readonly T[], query: string): { shown: T[]; matching: number } {
  const wanted = query.trim().toLowerCase();
  const matches = wanted ? records.filter((record) => `${record.title ?? ''} ${record.authorName ?? ''}`.toLowerCase().includes(wanted)) : [...records];
  return { shown: matches.slice(0, LIBRARY_LIMIT), matching: matches.length };
}

/** The line under a record's title: its format and its author, where known. */
export function recordDetails(record: ContentRecord): string {
  return [checkURLForMediaType(record.downloadURI)?.format, record.authorName].filter(Boolean).join(' · ');
}

/** The note under the list, or undefined when everything matching is shown. */
export function libraryNote({
  total,
  matching,
  shown,
  kinds,
  canUpload,
}: {
  total: number;
  matching: number;
  shown: number;
  kinds: SourceKinds;
  canUpload: boolean;
}): string | undefined {
  if (!total) return `No ${LIBRARY_THINGS[kinds]} in your content yet.${canUpload ? ' Upload a file in the Upload tab.' : ''}`;
  if (!matching) return 'Nothing matches your search.';
  if (matching > shown) return `Showing the newest ${shown} of ${matching}. Search to find the rest.`;
  return undefined;
}
