import type { Annotation } from '../../records/storeRecords';

/** A note shared with a class or with chosen users counts as shared with others. */
export function isSharedWithOthers(annotation: Annotation): boolean {
  return (annotation.visibleInClouds?.length ?? 0) > 0 || (annotation.visibleToUsers?.length ?? 0) > 0;
}
