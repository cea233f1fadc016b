/** What the saved annotation filter reads of an annotation. */
export interface FilteredAnnotation {
  type?: string | null;
  author?: string;
  options?: { type?: string | null; status?: string | null } | null;
  visibleInClouds?: readonly string[] | null;
  visibleToUsers?: readonly string[] | null;
}

export const FILTER_LABELS = {
  all: 'All Annotations',
  filtering: 'Filtering Annotations',
  mine: 'My Annotations',
  none: 'No Annotations',
} as const;

const isPublishedPublisher = (a: FilteredAnnotation) => a.options?.type === 'Publisher' && a.options?.status === 'Published';

function passesTypeAndAuthor(annotation: FilteredAnnotation, filter: string, authors: readonly string[] | null | undefined): boolean {
  if (!annotation.type || filter === '') return true;
  if (filter.indexOf(`|${annotation.type}`) <= 0) return false;
  if (authors == null) return !filter.includes(FILTER_LABELS.filtering);
  return annotation.author !== undefined && authors.includes(annotation.author);
}

/**
 * Whether the saved filter shows an annotation: a label ("All Annotations", "Filtering
 * Annotations", "My Annotations", "No Annotations") followed by "|" and each type shown, and a
 * list of the authors shown. A published publisher annotation always shows.
 */
export function filterAnnoByOptions(
  annotation: FilteredAnnotation,
  filter: string | null | undefined,
  authors: readonly string[] | null | undefined,
): boolean {
  const text = filter ?? '';
  if (isPublishedPublisher(annotation)) return true;
  if (text.includes(FILTER_LABELS.all)) return true;
  if (text.includes(FILTER_LABELS.filtering)) return passesTypeAndAuthor(annotation, text, authors);
  if (text.includes(FILTER_LABELS.none)) return false;
  return passesTypeAndAuthor(annotation, text, authors);
}

/** Shared with a cloud or with people by name. */
export function isAnnotationShared(annotation: FilteredAnnotation): boolean {
  return (annotation.visibleInClouds?.length ?? 0) > 0 || (annotation.visibleToUsers?.length ?? 0) > 0;
}
