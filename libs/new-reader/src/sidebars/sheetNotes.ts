import { newObjectId, type Annotation } from '@quillmere/data';
import type { DocumentType } from '../core/constants';
import { filterAnnoByOptions, type FilteredAnnotation } from '../highlights/filterAnnoByOptions';

/** The longest note the media-book dialog sends. */
export const MEDIA_NOTE_MAX = 4000;
export const MEDIA_NOTE_COLOUR = '#fff100';

/**
 * The annotations the older sheet lists. A publisher's annotations are the publisher's own to
 * see here (published ones reach readers through the filter); every ordinary note is listed.
 * Books that cannot carry annotations (images, unknown types) list none.
 */
export function sheetAnnotations<T extends FilteredAnnotation>(
  annotations: readonly T[],
  {
    documentType,
    isPublisher,
    filter,
    authors,
  }: { documentType: DocumentType; isPublisher: boolean; filter: string | undefined; authors: readonly string[] | undefined },
): T[] {
  if (documentType === 'IMAGE' || documentType === 'UNKNOWN') return [];
  const listed = isPublisher ? [...annotations] : annotations.filter((annotation) => annotation.options?.type !== 'Publisher');
  return filter && authors ? listed.filter((annotation) => filterAnnoByOptions(annotation, filter, authors)) : listed;
}

export interface MediaNoteValues {
  note: string;
  color: string;
  shared: boolean;
  visibleToUsers: string[];
  visibleInClouds: string[];
  annotatedText?: string;
}

/** The dialog's note: at most 4000 characters, and not blank where a note is required. */
export function noteError(note: string, required: boolean): string | undefined {
  if (note.length > MEDIA_NOTE_MAX) return `Note must be at most ${MEDIA_NOTE_MAX} characters`;
  if (required && !note.trim()) return 'Note is required';
  return undefined;
}

/** A note made on a media book, placed at the selection's place or on page 1. */
export function newMediaNote({
  values,
  userId,
  bookId,
  selection,
  now,
}: {
  values: MediaNoteValues;
  userId: string;
  bookId: string;
  selection: { text?: string; place?: number } | undefined;
  now: Date;
}): Annotation {
  const time = now.toISOString();
  const place = Math.trunc(Number(selection?.place));
  return {
    id: newObjectId(),
    created: time,
    clientCreated: time,
    updated: time,
    clientUpdated: time,
    author: userId,
    book: bookId,
    selectedText: selection?.text ?? '',
    tags: [],
    location: { pageNumber: Number.isFinite(place) && place >= 1 ? place : 1 },
    bookType: 'MEDIA',
    deleted: false,
    type: 'Text',
    color: values.color,
    text: values.note,
    visibleInClouds: values.shared ? values.visibleInClouds : [],
    visibleToUsers: values.shared ? values.visibleToUsers : [],
    visibleToCloudAdmins: [],
    version: '2',
    options: {},
  } as Annotation;
}

/** A comment is sent only when it says something. */
export const commentToSend = (text: string): string | undefined => text.trim() || undefined;

const UNITS: [limit: number, seconds: number, name: string][] = [
  [60 * 60, 60, 'minute'],
  [24 * 60 * 60, 60 * 60, 'hour'],
  [30 * 24 * 60 * 60, 24 * 60 * 60, 'day'],
  [365 * 24 * 60 * 60, 30 * 24 * 60 * 60, 'month'],
  [Infinity, 365 * 24 * 60 * 60, 'year'],
];

/** How long ago a time was, in words; a time in the future (a fast clock elsewhere) is now. */
export function timeAgo(when: string | undefined, now: Date): string {
  const then = when ? Date.parse(when) : NaN;
  const seconds = Number.isFinite(then) ? Math.max(0, (now.getTime() - then) / 1000) : 0;
  if (seconds < 45) return 'a few seconds ago';
  for (const [limit, size, name] of UNITS) {
    if (seconds < limit) {
      const count = Math.max(1, Math.floor(seconds / size));
      return count === 1 ? `a${name === 'hour' ? 'n' : ''} ${name} ago` : `${count} ${name}s ago`;
    }
  }
  return 'a long time ago';
}

/** A note after the dialog's Update: the new colour and note, and who sees it (nobody unless shared). */
export function updatedMediaNote(annotation: Annotation, values: MediaNoteValues, now: Date): Annotation {
  const time = now.toISOString();
  return {
    ...annotation,
    updated: time,
    clientUpdated: time,
    color: values.color,
    text: values.note,
    visibleInClouds: values.shared ? values.visibleInClouds : [],
    visibleToUsers: values.shared ? values.visibleToUsers : [],
  } as Annotation;
}
