import type { AnswerAnnotation } from '../model';

/** A new annotation's id: the time and nine random base-36 characters. */
export function newAnnotationId(now = Date.now(), random = Math.random): string {
  let tail = '';
  while (tail.length < 9) tail += Math.floor(random() * 36).toString(36);
  return `annotation_${now}_${tail}`;
}

/** One above the highest marker of the answer; 1 for the first. */
export const nextMarkerNumber = (annotations: readonly Pick<AnswerAnnotation, 'markerNumber'>[] | null | undefined) =>
  (annotations ?? []).reduce((highest, annotation) => Math.max(highest, Number.isFinite(annotation.markerNumber) ? annotation.markerNumber : 0), 0) + 1;

type Ranged = AnswerAnnotation & { startOffset: number; endOffset: number };

/** The annotations that mark a stretch of a text answer, their offsets within the text. */
export function textAnnotationsOf(annotations: readonly AnswerAnnotation[] | null | undefined, textLength: number): Ranged[] {
  return (annotations ?? []).filter(
    (annotation): annotation is Ranged =>
      annotation.annotationType !== 'blank' &&
      (annotation.targetType === undefined || annotation.targetType === 'text') &&
      isRangeInside(annotation.startOffset, annotation.endOffset, textLength),
  );
}

/** Whether a selection lies within the answer's text and holds at least one character. */
export function isRangeInside(start: unknown, end: unknown, textLength: number): start is number {
  return Number.isInteger(start) && Number.isInteger(end) && (start as number) >= 0 && (end as number) > (start as number) && (end as number) <= textLength;
}

/** The annotation a selection lies inside, to be opened for change; the lowest marker when several hold it. */
export function annotationHolding(annotations: readonly AnswerAnnotation[] | null | undefined, start: number, end: number, textLength: number): AnswerAnnotation | undefined {
  return textAnnotationsOf(annotations, textLength)
    .filter((annotation) => annotation.startOffset <= start && end <= annotation.endOffset)
    .sort((a, b) => a.markerNumber - b.markerNumber)[0];
}

export interface TextSegment {
  start: number;
  end: number;
  /** The annotation that draws this stretch; none for plain text. */
  annotation?: AnswerAnnotation;
  /** Whether this is the first stretch the annotation draws (where its marker goes). */
  first: boolean;
}

/**
 * The text cut into stretches, each drawn by at most one annotation: where highlights overlap
 * the one with the lower marker number keeps the shared part, and the other shows around it.
 */
export function highlightSegments(textLength: number, annotations: readonly AnswerAnnotation[] | null | undefined): TextSegment[] {
  const ranged = textAnnotationsOf(annotations, textLength).sort((a, b) => a.markerNumber - b.markerNumber);
  const owner: Array<Ranged | undefined> = new Array(textLength);
  for (const annotation of ranged) {
    for (let index = annotation.startOffset; index < annotation.endOffset; index += 1) owner[index] ??= annotation;
  }
  const segments: TextSegment[] = [];
  const started = new Set<Ranged>();
  let start = 0;
  for (let index = 1; index <= textLength; index += 1) {
    if (index < textLength && owner[index] === owner[start]) continue;
    const annotation = owner[start];
    segments.push({ start, end: index, annotation, first: !!annotation && !started.has(annotation) });
    if (annotation) started.add(annotation);
    start = index;
  }
  return segments;
}

/** A marker's change to an answer's annotations: one saved (added or changed) or one removed. */
export type AnnotationChange = { save: AnswerAnnotation } | { remove: string };

/**
 * The annotations after a change. A saved annotation replaces the one with its id or joins the
 * list; one that joins under a marker number another marker took meanwhile takes the next free one.
 */
export function applyAnnotationChange(annotations: readonly AnswerAnnotation[] | null | undefined, change: AnnotationChange): AnswerAnnotation[] {
  const current = annotations ?? [];
  if ('remove' in change) return current.filter((annotation) => annotation.id !== change.remove);
  const saved = change.save;
  if (current.some((annotation) => annotation.id === saved.id)) return current.map((annotation) => (annotation.id === saved.id ? saved : annotation));
  const taken = current.some((annotation) => annotation.markerNumber === saved.markerNumber);
  return [...current, taken ? { ...saved, markerNumber: nextMarkerNumber(current) } : saved];
}
