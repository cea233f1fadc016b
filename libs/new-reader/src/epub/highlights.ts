import type { Annotation } from '@quillmere/data';
import type { Rendition } from 'epubjs';
import { knownColour } from '../highlights/highlightRecord';

export const HIGHLIGHT_CLASS = 'qm-epub-highlight';

/** The highlight range of an EPUB annotation, if it has one. */
export function annotationRange(annotation: Pick<Annotation, 'location'>): string | undefined {
  const location = annotation.location as { range?: unknown } | undefined;
  return typeof location?.range === 'string' && location.range ? location.range : undefined;
}

/**
 * Draws the annotations' highlights, after removing the ones drawn last time; answers the ranges
 * now drawn. A range the renderer cannot draw or remove is skipped.
 */
export function drawHighlights(rendition: Rendition, annotations: readonly Annotation[], drawn: readonly string[]): string[] {
  for (const range of drawn) {
    try {
      rendition.annotations.remove(range, 'highlight');
    } catch {
      // Already gone with its section.
    }
  }
  const now: string[] = [];
  for (const annotation of annotations) {
    const range = annotationRange(annotation);
    if (!range) continue;
    try {
      rendition.annotations.highlight(range, { id: annotation.id }, () => {}, HIGHLIGHT_CLASS, {
        // An unknown colour is drawn in the first of the six.
        fill: knownColour(annotation.color),
        'fill-opacity': '0.35',
        'mix-blend-mode': 'multiply',
      });
      now.push(range);
    } catch {
      // Not a range of this book.
    }
  }
  return now;
}
