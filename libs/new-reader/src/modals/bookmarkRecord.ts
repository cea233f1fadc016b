import { newObjectId, type Bookmark } from '@quillmere/data';

/** The longest note a bookmark keeps. */
export const BOOKMARK_NOTE_MAX = 1000;

/**
 * What the bookmark dialog takes from a text selection: its text and the place it was made on
 * (a PDF page number, or the EPUB viewer's place). `clearSelection` empties a selection the reader
 * draws itself.
 */
export interface BookmarkSelection {
  selectedText?: string;
  location?: string;
  clearSelection?(): void;
}

/**
 * Where a new bookmark points and the page it names: the selection's place when there is one,
 * else the reader's place. The label is the selection's place only when that is a whole page
 * number; any other kind of place is labelled by the reader's place.
 */
export function bookmarkPlace(selection: BookmarkSelection | undefined, readerPlace: string | undefined) {
  const selected = selection?.location?.trim() || undefined;
  const location = selected ?? readerPlace ?? '';
  const label = selected !== undefined && /^\d+$/.test(selected) ? String(Number(selected)) : (readerPlace ?? '');
  return { location, label };
}

/**
 * Where a new EPUB bookmark points and the page it names. It stores a CFI, the selection's, else
 * the start of the page being read, and is labelled with that CFI's page, the way the bookmark
 * list and the page bar number it. `pageOf` answers a CFI's page number from 1.
 */
export function epubBookmarkPlace(
  selection: BookmarkSelection | undefined,
  readerPlace: string | undefined,
  starts: readonly string[],
  pageOf: (cfi: string) => number | undefined,
) {
  const selected = selection?.location?.includes('epubcfi(') ? selection.location : undefined;
  const index = Number(readerPlace);
  const location = selected ?? (Number.isInteger(index) ? starts[index] : undefined) ?? '';
  const page = location ? pageOf(location) : undefined;
  const label = String(page ?? (Number.isInteger(index) ? index + 1 : 1));
  return { location, label };
}

export interface NewBookmark {
  authorId: string;
  bookId: string;
  cloudId: string;
  location: string;
  text: string;
  now: Date;
}

/** A new bookmark record with an id of its own; its four times are the one moment of saving. */
export function newBookmark({ authorId, bookId, cloudId, location, text, now }: NewBookmark): Bookmark {
  const time = now.toISOString();
  return {
    id: newObjectId(),
    authorId,
    bookId,
    cloudIds: [cloudId],
    created: time,
    updated: time,
    clientCreated: time,
    clientUpdated: time,
    deleted: false,
    location,
    text: text.slice(0, BOOKMARK_NOTE_MAX),
    version: '2',
  };
}
