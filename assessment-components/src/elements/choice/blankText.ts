import { prepareViewHtml } from '../../html/viewHtml';

/** What marks a blank in a fill-in-the-blank text. */
export const BLANK_MARKER = '[X]';

export interface BlankText {
  /** The cleaned text, each blank replaced by an empty `<span data-blank-slot="n">`. */
  html: string;
  count: number;
}

/**
 * Finds the blanks of a text on its parsed, cleaned document: in text nodes, in document order,
 * and within a node from left to right. A marker split across styled runs, or one inside an
 * attribute, is no blank, since it never stands whole in one text node.
 */
export function findBlanks(textHtml: string): BlankText {
  const template = document.createElement('template');
  template.innerHTML = prepareViewHtml(textHtml, {});
  const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  while (walker.nextNode()) texts.push(walker.currentNode as Text);
  let count = 0;
  for (const node of texts) {
    const parts = (node.nodeValue ?? '').split(BLANK_MARKER);
    if (parts.length === 1) continue;
    const fragment = document.createDocumentFragment();
    parts.forEach((part, position) => {
      if (position > 0) {
        const slot = document.createElement('span');
        slot.dataset.blankSlot = String(count);
        fragment.append(slot);
        count += 1;
      }
      if (part) fragment.append(document.createTextNode(part));
    });
    node.replaceWith(fragment);
  }
  return { html: template.innerHTML, count };
}

export interface BlankEntry {
  id: string;
  value: string;
}

/** A stored blank answer: a list of {id, value}; anything else reads as no answer. */
export function readBlankAnswer(value: unknown): BlankEntry[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((entry): entry is Record<string, unknown> => typeof entry === 'object' && entry !== null)
    .map((entry) => ({ id: String(entry.id ?? ''), value: typeof entry.value === 'string' ? entry.value : '' }));
}

/** The answer with one blank's entry replaced, or appended when it has none yet. */
export function withBlank(answer: readonly BlankEntry[], id: string, value: string): BlankEntry[] {
  return answer.some((entry) => entry.id === id) ? answer.map((entry) => (entry.id === id ? { id, value } : entry)) : [...answer, { id, value }];
}
