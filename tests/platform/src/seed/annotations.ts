import type { StoredRecord } from './demo-school.ts';

export interface AnnotationSeed {
  /** How many annotations to make. */
  count: number;
  /** Their author. */
  userId: string;
  /** The books they are spread over, in turn. */
  bookIds: string[];
  /** Characters of note text each; about 1 KB of JSON per annotation by default. */
  textLength?: number;
  /** Index of the first one, so that a second seeding can add others. */
  from?: number;
}

const SEED_TIME = Date.parse('2024-03-01T08:00:00.000Z');

/** A 24-digit hexadecimal id, unique per seed index, in the form the clients make. */
const seededId = (index: number) => `5eed${index.toString(16).padStart(20, '0')}`;

/**
 * Many annotations of one user over several books, in the annotation format the clients write:
 * highlights with a note, each on its own page, with ids and times fixed by their index so that
 * two seedings with the same numbers give the same records.
 */
export function seedAnnotations({ count, userId, bookIds, textLength = 700, from = 0 }: AnnotationSeed): StoredRecord[] {
  if (bookIds.length === 0) throw new Error('seedAnnotations needs at least one book');
  const filler = 'Photosynthesis turns light into chemical energy that the plant stores. '.repeat(Math.ceil(textLength / 70)).slice(0, textLength);
  return Array.from({ length: count }, (_, offset) => {
    const index = from + offset;
    const time = new Date(SEED_TIME + index * 1000).toISOString();
    return {
      id: seededId(index),
      created: time,
      updated: time,
      deleted: false,
      type: 'Text',
      author: userId,
      book: bookIds[index % bookIds.length],
      bookType: 'PDF',
      color: '#FFF100',
      location: { pageNumber: (index % 6) + 1 },
      selectedText: `passage ${index}`,
      text: `Note ${index}: ${filler}`,
      data: { rects: [{ x: 60, y: 100 + (index % 40) * 10, width: 120, height: 16 }], scaleWithPage: true },
      visibleInClouds: [],
      visibleToUsers: [],
      version: '3',
      tags: [],
      options: { type: null, status: null },
    };
  });
}
