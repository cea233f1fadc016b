import { colorOptions, newObjectId, type Annotation, type Comment } from '@quillmere/data';
import type { Audience } from '../notes/audience';
import { drawableRects, type AnnotationRect } from './rects';

/** What a new selection gives the card when it opens on it; the card never reads the live selection afterwards. */
export interface Snapshot {
  text: string;
  /** The PDF page from 1, or the EPUB page from 0 (0 when unknown). */
  pageNumber: number;
  /** PDF only; empty for an EPUB. */
  rects: AnnotationRect[];
  /** The PDF page's text layer, or the EPUB section's frame. */
  reference: Element;
  cfi?: string;
  /** Made with the reader's own selection, whose handles hang below the text. */
  handles?: boolean;
}

export const DEFAULT_COLOUR = colorOptions[0].value;
export const NOTE_MAX = 2000;
export const COMMENT_MAX = 1000;
export const FEEDBACK_MAX = 300;
export const NOTE_SAVE_MS = 1200;

/** A stored colour as one of the six, compared without case; an unknown one is the first. */
export function knownColour(colour: string | null | undefined): string {
  const found = colorOptions.find((option) => option.value.toLowerCase() === (colour ?? '').toLowerCase());
  return found?.value ?? DEFAULT_COLOUR;
}

export const sameColour = (a: string | null | undefined, b: string | null | undefined) => (a ?? '').toLowerCase() === (b ?? '').toLowerCase();

export interface NewHighlight {
  snapshot: Snapshot;
  userId: string;
  bookId: string;
  bookType: 'PDF' | 'EPUB';
  cloudId: string | undefined;
  colour: string;
  note: string;
  audience: Audience;
  /** A student's note made for the whole cloud waits for a teacher's review. */
  isStudent?: boolean;
  now: Date;
}

/** The record of a highlight made on the card: a new id, the four times one instant, shared as chosen. */
export function newHighlight({ snapshot, userId, bookId, bookType, cloudId, colour, note, audience, isStudent = false, now }: NewHighlight): Annotation {
  const time = now.toISOString();
  const inCloud = (wanted: Audience) => (cloudId && audience === wanted ? [cloudId] : []);
  const common = {
    id: newObjectId(),
    created: time,
    clientCreated: time,
    updated: time,
    clientUpdated: time,
    author: userId,
    book: bookId,
    selectedText: snapshot.text.trim(),
    type: 'Text' as const,
    tags: [],
    deleted: false,
    version: '2',
    color: colour,
    text: note.trim(),
    visibleInClouds: inCloud('class'),
    visibleToCloudAdmins: inCloud('teachers'),
    visibleToUsers: [],
    options: {},
    ...(isStudent && cloudId && audience === 'class' ? { moderation: { status: 'Pending' } } : {}),
  };
  if (bookType === 'EPUB') {
    return { ...common, bookType, location: { pageNumber: snapshot.pageNumber, range: snapshot.cfi } } as Annotation;
  }
  return {
    ...common,
    bookType,
    location: { pageNumber: snapshot.pageNumber },
    data: { rects: snapshot.rects, scaleWithPage: true },
  } as Annotation;
}

/** A text highlight the card can show: a PDF one with a rectangle, an EPUB one with a CFI. */
export function isDrawableHighlight(annotation: Annotation | undefined, bookType: 'PDF' | 'EPUB'): boolean {
  if (!annotation || (annotation.type && annotation.type !== 'Text')) return false;
  if (bookType === 'EPUB') return typeof annotation.location?.range === 'string' && annotation.location.range !== '';
  return drawableRects((annotation as { data?: unknown }).data).length > 0;
}

/** The record of a comment written on the card under a highlight: shown with the highlight, to no cloud of its own. */
export function newComment({ highlightId, userId, text, now }: { highlightId: string; userId: string; text: string; now: Date }): Comment {
  const time = now.toISOString();
  return {
    id: newObjectId(),
    authorId: userId,
    subjectId: highlightId,
    subjectType: 'Annotation',
    text: text.trim(),
    created: time,
    updated: time,
    clientCreated: time,
    clientUpdated: time,
    deleted: false,
    version: '2',
    visibleInClouds: [],
  };
}
