import createDOMPurify, { type Config, type DOMPurify } from 'dompurify';
// The style helpers alone: the item library's editors stay out of the pages that only show HTML.
import { filterStyle } from '@quillmere/annotations/inline-style';

/**
 * The two sanitising profiles for assessment HTML, each on its own sanitiser instance so that
 * the comparison profile's style filter never runs on HTML that is shown or loaded.
 */

const STANDARD_PROFILE = {
  FORBID_TAGS: ['script', 'iframe', 'object', 'embed', 'style', 'font'],
  // The sanitiser already drops every attribute outside the allowed list, every on* handler
  // among them; these are named again so that widening the list later cannot let them in.
  FORBID_ATTR: ['onerror', 'onload', 'onclick', 'onmouseover', 'onmouseout', 'onkeydown', 'onkeyup', 'onkeypress'],
  ALLOWED_ATTR: [
    'style',
    'class',
    'id',
    'href',
    'target',
    'rel',
    'color',
    'face',
    'size',
    'colspan',
    'rowspan',
    'start',
    'type',
    'reversed',
    'value',
    'dir',
    'data-annotation-id',
    // Annotation references write their marker number here; notes reloaded from the server keep it.
    'data-annotation-number',
    'data-marker-number',
  ],
  ALLOW_DATA_ATTR: true,
} satisfies Config;

const COMPARISON_PROFILE = {
  ALLOWED_TAGS: [
    'p',
    'br',
    'strong',
    'em',
    'u',
    's',
    'ol',
    'ul',
    'li',
    'h1',
    'h2',
    'h3',
    'h4',
    'h5',
    'h6',
    'span',
    'table',
    'tbody',
    'tr',
    'td',
    'th',
    'thead',
    'tfoot',
    'col',
    'colgroup',
  ],
  ALLOWED_ATTR: ['style', 'colspan', 'rowspan'],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  KEEP_CONTENT: true,
} satisfies Config;

/** The style properties that decide whether two pieces of HTML look the same. */
const COMPARED_STYLE_PROPERTIES = new Set([
  'color',
  'background-color',
  'font-weight',
  'font-style',
  'text-decoration',
  'font-size',
  'font-family',
  'height',
  'width',
]);

let standard: DOMPurify | undefined;
let comparison: DOMPurify | undefined;

function standardPurifier(): DOMPurify {
  standard ??= createDOMPurify(window);
  return standard;
}

function comparisonPurifier(): DOMPurify {
  if (!comparison) {
    comparison = createDOMPurify(window);
    comparison.addHook('afterSanitizeAttributes', (node) => {
      if (!(node instanceof Element) || !node.hasAttribute('style')) return;
      const style = filterStyle(node.getAttribute('style') ?? '', (property) => COMPARED_STYLE_PROPERTIES.has(property));
      if (style) node.setAttribute('style', style);
      else node.removeAttribute('style');
    });
  }
  return comparison;
}

/** HTML cleaned for showing or loading into an editor. */
export function sanitizeHtml(html: string): string {
  return standardPurifier().sanitize(html, STANDARD_PROFILE);
}

/** The same cleaning, answered as a fragment of the current document for further work on it. */
export function sanitizeHtmlToFragment(html: string): DocumentFragment {
  return standardPurifier().sanitize(html, { ...STANDARD_PROFILE, RETURN_DOM_FRAGMENT: true }) ?? document.createDocumentFragment();
}

/** HTML reduced to what matters when two answers are compared. */
export function sanitizeForComparison(html: string): string {
  return comparisonPurifier().sanitize(html, COMPARISON_PROFILE);
}
