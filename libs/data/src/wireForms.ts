import { LEGACY_VERSION, type Annotation } from './annotationSchemas';
import type { Bookmark, Cloud, Comment } from './records';

/**
 * The body of an annotation save: the record's own fields plus the names the
 * API reads (`authorID`, `bookID`, the note `text` and its format).
 */
export type CreateAnnotation = Annotation & {
  authorID: string;
  bookID: string;
  text: string;
  textFormat: 'PLAIN';
  version: string;
  type: string;
  options: Record<string, unknown>;
};
export type UpdateAnnotation = CreateAnnotation;

type SavedAnnotation = Omit<Annotation, 'type'> & { type?: Annotation['type']; text?: string | null };

function annotationWireForm(annotation: SavedAnnotation): CreateAnnotation {
  return {
    ...annotation,
    authorID: annotation.author,
    bookID: annotation.book,
    text: annotation.text ?? '',
    textFormat: 'PLAIN',
    version: annotation.version ?? LEGACY_VERSION,
    type: annotation.type ?? 'Text',
    location: annotation.location,
    bookType: annotation.bookType,
    data: (annotation as { data?: unknown }).data,
    options: annotation.options ?? { status: null, type: null },
  } as CreateAnnotation;
}

export function toCreateAnnotation(annotation: SavedAnnotation): CreateAnnotation {
  return annotationWireForm(annotation);
}

/** An update sends the whole record, its `updated` and `clientUpdated` both set to the moment of the save. */
export function toUpdateAnnotation(annotation: SavedAnnotation, now: Date = new Date()): UpdateAnnotation {
  const instant = now.toISOString();
  return annotationWireForm({ ...annotation, updated: instant, clientUpdated: instant });
}

type StoredBookmark = Omit<Bookmark, 'version' | 'clientCreated' | 'clientUpdated'> & {
  version?: string;
  clientCreated?: string | number | Date;
  clientUpdated?: string | number | Date;
};

const timeText = (value: string | number | Date | undefined) =>
  value === undefined ? undefined : value instanceof Date ? value.toISOString() : String(value);

export function bookmarkToApi(bookmark: StoredBookmark): Bookmark {
  return {
    ...bookmark,
    version: (bookmark.version ?? LEGACY_VERSION) as Bookmark['version'],
    clientCreated: timeText(bookmark.clientCreated),
    clientUpdated: timeText(bookmark.clientUpdated),
  };
}

type StoredComment = Partial<Omit<Comment, 'id'>> & { id: string };

export function commentToApi(comment: StoredComment): Comment {
  return {
    ...comment,
    subjectType: comment.subjectType ?? 'Unknown',
    version: LEGACY_VERSION,
    authorId: comment.authorId ?? '',
    subjectId: comment.subjectId ?? '',
    text: comment.text ?? '',
    visibleInClouds: comment.visibleInClouds ?? [],
  } as Comment;
}

/** Clouds go to the server as they are held, `addBookAdminOnly` included. */
export function cloudToApi<T extends Partial<Cloud>>(cloud: T): T {
  return { ...cloud };
}
