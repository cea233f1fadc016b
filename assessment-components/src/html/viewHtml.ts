import { isEmptyDocumentHtml } from './helpers.ts';
import { sanitizeHtmlToFragment } from './sanitize.ts';

export interface ViewHtmlOptions {
  /** Strip one paragraph that wraps everything, for HTML shown inside a line of text. */
  inline?: boolean;
  /** Remove the text-size classes, for HTML shown at the size of its surroundings. */
  stripTextSizeClasses?: boolean;
}

const TEXT_SIZE_CLASS = /^qm-text-(?:xs|sm|base|lg|xl|[2-9]xl)$/;

const ORDERED_LIST_CLASS: Record<string, string> = {
  '1': 'qm-list-[decimal]',
  a: 'qm-list-[lower-alpha]',
  A: 'qm-list-[upper-alpha]',
  i: 'qm-list-[lower-roman]',
  I: 'qm-list-[upper-roman]',
};

const CELL_CLASSES = 'qm-border qm-px-2 qm-py-1 qm-align-top qm-text-left';

const isPlain = (element: Element) => !element.hasAttribute('class') && !element.hasAttribute('style');

/** The classes an element without classes or style of its own is shown with, if any. */
function defaultClasses(element: Element): string | null {
  switch (element.localName) {
    case 'p':
      return 'qm-mb-1';
    case 'ul':
      return 'qm-ml-6 qm-mb-1 qm-list-[disc]';
    case 'ol':
      return `qm-ml-6 qm-mb-1 ${ORDERED_LIST_CLASS[element.getAttribute('type') ?? ''] ?? 'qm-list-[decimal]'}`;
    case 'table':
      return 'qm-w-full qm-border-collapse qm-my-2';
    case 'td':
    case 'th': {
      // A cell takes the table look only when nothing between it and its table is styled.
      for (let parent = element.parentElement; parent; parent = parent.parentElement) {
        if (parent.localName === 'table') return CELL_CLASSES;
        if (!isPlain(parent)) return null;
      }
      return null;
    }
    default:
      return null;
  }
}

/** Replaces one paragraph that wraps the whole fragment by its content. */
function unwrapSingleParagraph(fragment: DocumentFragment): void {
  const meaningful = [...fragment.childNodes].filter(
    (node) => node.nodeType !== Node.TEXT_NODE || (node.textContent ?? '').trim() !== '',
  );
  const only = meaningful[0];
  if (meaningful.length === 1 && only instanceof Element && only.localName === 'p') {
    only.replaceWith(...only.childNodes);
  }
}

/**
 * Stored HTML made ready to show: cleaned with the standard profile, stripped as asked, and
 * with the look of the editor given to the plain elements that other clients write.
 */
export function prepareViewHtml(html: string, options: ViewHtmlOptions = {}): string {
  const fragment = sanitizeHtmlToFragment(html);
  if (options.inline) unwrapSingleParagraph(fragment);
  for (const element of fragment.querySelectorAll('*')) {
    if (options.stripTextSizeClasses && element.hasAttribute('class')) {
      const kept = [...element.classList].filter((name) => !TEXT_SIZE_CLASS.test(name));
      if (kept.length) element.setAttribute('class', kept.join(' '));
      else element.removeAttribute('class');
    }
  }
  // Decided on the stripped classes but before any defaults are added, so that a default class
  // given to a table row never hides the plain cells inside it.
  const defaults = [...fragment.querySelectorAll('*')]
    .filter(isPlain)
    .map((element) => [element, defaultClasses(element)] as const);
  for (const [element, classes] of defaults) if (classes) element.setAttribute('class', classes);
  // A link in a shown answer opens outside the program; followed in place it would replace it.
  for (const link of fragment.querySelectorAll('a[href]')) {
    link.setAttribute('target', '_blank');
    link.setAttribute('rel', 'noopener noreferrer');
  }
  const holder = document.createElement('div');
  holder.append(fragment);
  return holder.innerHTML;
}

/** The HTML to show for `html`, or for `fallback` when `html` is empty. */
export function viewSource(html: string | null | undefined, fallback: string | undefined): string {
  return isEmptyDocumentHtml(html) ? (fallback ?? '') : (html as string);
}
