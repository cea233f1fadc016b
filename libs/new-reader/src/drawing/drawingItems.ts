import { CURRENT_VERSION, type PathAnnotation } from '@quillmere/data';
import type { PathGeometry } from './strokeGeometry';

/** Who makes a drawing item, where and when. */
export interface ItemOrigin {
  id: string;
  /** ISO 8601. */
  now: string;
  userId: string;
  bookId: string;
  pageNumber: number;
}

/** The fields every item made in drawing mode starts with: private, undeleted, stamped now. */
export function newItemFields({ id, now, userId, bookId, pageNumber }: ItemOrigin) {
  return {
    id,
    created: now,
    updated: now,
    clientCreated: now,
    clientUpdated: now,
    deleted: false,
    visibleInClouds: [] as string[],
    visibleToUsers: [] as string[],
    visibleToCloudAdmins: [] as string[],
    author: userId,
    book: bookId,
    bookType: 'PDF' as const,
    color: '#000000',
    version: CURRENT_VERSION,
    selectedText: '',
    tags: [] as string[],
    options: {},
    location: { pageNumber },
  };
}

export function newPathItem(origin: ItemOrigin, stroke: string, strokeWidth: number, geometry: PathGeometry): PathAnnotation {
  return {
    ...newItemFields(origin),
    type: 'Path',
    data: { stroke, strokeWidth, ...geometry, scaleWithPage: true, belowContent: true, description: '' },
  };
}
