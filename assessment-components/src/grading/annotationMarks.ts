import type { AnswerAnnotation } from '../model';
import type { ElementInstance } from '../elements/types';
import { prepareViewHtml, viewSource } from '../html/viewHtml';
import { highlightSegments } from './annotationRanges';
import { fillBlanksHtml } from './blanksHtml';

export const ANNOTATION_COLORS = ['yellow', 'red', 'green', 'blue'] as const;
export type AnnotationColor = (typeof ANNOTATION_COLORS)[number];

/** The colour an annotation is drawn in; anything unknown is drawn yellow. */
export const colorOf = (color: unknown): AnnotationColor => (ANNOTATION_COLORS.includes(color as AnnotationColor) ? (color as AnnotationColor) : 'yellow');

/** Answers whose text a marker highlights by selecting part of it. */
export const isTextAnswerType = (type: string) => type === 'TextField' || type === 'RichTextField' || type === 'TextAreaField';

/** The answer's HTML as shown (cleaned), for the types whose marks sit inside the text: text answers and blanks. */
export function answerHtmlOf(element: ElementInstance, value: unknown): string | undefined {
  if (isTextAnswerType(element.type)) return prepareViewHtml(viewSource(typeof value === 'string' ? value : value == null ? '' : String(value), undefined));
  if (element.type === 'FillInTheBlankField') {
    const textHtml = typeof element.extraAttributes?.textHtml === 'string' ? element.extraAttributes.textHtml : '';
    const blanks = typeof value === 'string' ? [{ id: '0', value }] : Array.isArray(value) ? value : [];
    return prepareViewHtml(fillBlanksHtml(textHtml, blanks));
  }
  return undefined;
}

/** Marks an element as drawing an annotation; the first piece of each carries its marker number. */
function markElement(element: Element, annotation: AnswerAnnotation, withMarker: boolean) {
  element.classList.add('qm-annotation', `qm-annotation-${colorOf(annotation.color)}`);
  element.setAttribute('data-annotation-id', annotation.id);
  element.setAttribute('data-marker-number', String(annotation.markerNumber));
  if (withMarker) element.setAttribute('data-marker', String(annotation.markerNumber));
}

/**
 * The answer's HTML with each highlighted stretch of its text wrapped in a mark. Offsets count
 * the characters of the text as shown; where highlights overlap, the earlier marker keeps the
 * shared part. Marker numbers are drawn by the style sheet, so they add nothing to the text.
 */
export function markTextHtml(html: string, annotations: readonly AnswerAnnotation[]): string {
  const template = document.createElement('template');
  template.innerHTML = html;
  const texts: Text[] = [];
  const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) texts.push(walker.currentNode as Text);
  const length = texts.reduce((total, node) => total + node.data.length, 0);
  const segments = highlightSegments(length, annotations).filter((segment) => segment.annotation);
  let nodeStart = 0;
  for (const node of texts) {
    const nodeEnd = nodeStart + node.data.length;
    const inside = segments.filter((segment) => segment.start < nodeEnd && segment.end > nodeStart);
    if (inside.length > 0) {
      const fragment = document.createDocumentFragment();
      let at = nodeStart;
      for (const segment of inside) {
        const from = Math.max(segment.start, nodeStart);
        const to = Math.min(segment.end, nodeEnd);
        if (from > at) fragment.append(node.data.slice(at - nodeStart, from - nodeStart));
        const mark = document.createElement('mark');
        markElement(mark, segment.annotation!, segment.first && from === segment.start);
        mark.textContent = node.data.slice(from - nodeStart, to - nodeStart);
        fragment.append(mark);
        at = to;
      }
      if (at < nodeEnd) fragment.append(node.data.slice(at - nodeStart));
      node.replaceWith(fragment);
    }
    nodeStart = nodeEnd;
  }
  return template.innerHTML;
}

/** The answer's HTML with each annotated blank shaded; the earlier marker wins a blank marked twice. */
export function markBlanksHtml(html: string, annotations: readonly AnswerAnnotation[]): string {
  const template = document.createElement('template');
  template.innerHTML = html;
  const byMarker = [...annotations].filter((annotation) => annotation.annotationType === 'blank' && annotation.blankId !== undefined).sort((a, b) => b.markerNumber - a.markerNumber);
  for (const annotation of byMarker) {
    const blank = template.content.querySelector(`[data-blank-id="${CSS.escape(String(annotation.blankId))}"]`);
    if (blank) markElement(blank, annotation, true);
  }
  return template.innerHTML;
}

/** The element an option, item or whole-value annotation shades, within the shown answer. */
export function targetOf(root: ParentNode, annotation: AnswerAnnotation): Element | null {
  const id = annotation.targetId ?? '';
  if (annotation.targetType === 'option' && id.startsWith('option-')) return root.querySelector(`[data-option-index="${CSS.escape(id.slice('option-'.length))}"]`);
  if (annotation.targetType === 'item' && id.startsWith('item-')) return root.querySelector(`[data-item-id="${CSS.escape(id.slice('item-'.length))}"]`);
  return null;
}

/** Shades the options, items or the whole value that annotations name; returns the elements marked. */
export function markTargets(root: Element, annotations: readonly AnswerAnnotation[]): Element[] {
  const marked: Element[] = [];
  for (const annotation of [...annotations].sort((a, b) => b.markerNumber - a.markerNumber)) {
    const target = annotation.targetType === 'value' || annotation.targetType === 'file' ? root : targetOf(root, annotation);
    if (!target) continue;
    markElement(target, annotation, true);
    target.classList.add('qm-annotation-block');
    marked.push(target);
  }
  return marked;
}

/** Where a selection lies in the text of `container`: offsets and text, or none when it reaches outside or holds nothing. */
export function selectionOffsets(container: Node, range: Range): { startOffset: number; endOffset: number; text: string } | undefined {
  if (range.collapsed || !container.contains(range.startContainer) || !container.contains(range.endContainer)) return undefined;
  const before = document.createRange();
  before.selectNodeContents(container);
  before.setEnd(range.startContainer, range.startOffset);
  const startOffset = before.toString().length;
  const text = range.toString();
  if (text.length === 0) return undefined;
  return { startOffset, endOffset: startOffset + text.length, text };
}

const escapeHtml = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

/** A marker's typed note as stored HTML: one paragraph per line; nothing for an empty note. */
export function noteHtml(text: string): string {
  const lines = text.replace(/\r\n?/g, '\n').trim();
  if (lines === '') return '';
  return lines
    .split(/\n{2,}/)
    .map((paragraph) => `<p>${paragraph.split('\n').map(escapeHtml).join('<br>')}</p>`)
    .join('');
}

/** A stored note as text to edit: paragraphs and line breaks become new lines. */
export function noteText(html: string | null | undefined): string {
  if (!html) return '';
  const template = document.createElement('template');
  template.innerHTML = html.replace(/<br\s*\/?>/gi, '\n').replace(/<\/p>\s*<p[^>]*>/gi, '\n\n');
  return (template.content.textContent ?? '').trim();
}
