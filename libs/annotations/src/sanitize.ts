import createDOMPurify, { type Config, type DOMPurify } from 'dompurify';

/**
 * The cleaning of rich notes before they are shown or edited. Stored notes come from other users
 * and from an older editor, so they may carry scripts, frames, event attributes and styles that
 * could cover the application; what is kept can format text and nothing else.
 */

const NOTE_TAGS = [
  'p', 'div', 'span', 'br', 'hr', 'a', 'b', 'strong', 'i', 'em', 'u', 's', 'strike', 'sub', 'sup', 'code', 'pre', 'blockquote',
  'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'ul', 'ol', 'li', 'table', 'thead', 'tbody', 'tfoot', 'colgroup', 'col', 'tr', 'td', 'th',
  'img', 'iframe',
];

const EVERY_TAG_ATTRIBUTES = ['class', 'style', 'dir', 'aria-checked'];

const TAG_ATTRIBUTES: Record<string, readonly string[]> = {
  a: ['href', 'target', 'rel'],
  img: ['src', 'alt', 'width', 'height'],
  iframe: ['src', 'width', 'height', 'frameborder', 'allowfullscreen'],
  td: ['colspan', 'rowspan', 'scope'],
  th: ['colspan', 'rowspan', 'scope'],
  col: ['span'],
  ol: ['start', 'type'],
  li: ['value'],
};

/** The video players a note may embed. */
export const ALLOWED_IFRAME_HOSTNAMES = ['www.youtube.com', 'player.vimeo.com'];

/** Where the older editor's emoticon pictures live; a note's background may point there. */
const EMOTICON_PICTURES = String.raw`https://cdnjs\.cloudflare\.com/ajax/libs/emojione/[0-9.]+/assets/(?:svg|png)/`;

const COLOUR = String.raw`(?:#[0-9a-f]{3,8}|rgba?\([\d.\s,%/]*\)|hsla?\([\d.\s,%/a-z]*\)|[a-z]+)`;
const LENGTH = String.raw`-?[\d.]+(?:px|em|rem|%|pt|vh|vw)?`;
const whole = (source: string, flags = '') => new RegExp(`^(?:${source})$`, flags);

const colour = whole(COLOUR, 'i');
const length = whole(LENGTH, 'i');

/** Which style declarations a note keeps, by property, and the values each may take. */
const STYLE_RULES: Record<string, RegExp> = {
  color: colour,
  'background-color': colour,
  'border-color': colour,
  background: whole(`${COLOUR}|url\\(\\s*["']?${EMOTICON_PICTURES}[0-9a-f-]+\\.(?:svg|png)["']?\\s*\\)(?:\\s+[a-z%\\d.\\s-]+)?`, 'i'),
  'font-family': /^[\w\s,'"-]+$/,
  ...Object.fromEntries(
    [
      'font-size', 'line-height', 'width', 'height', 'max-width', 'min-width', 'margin-left', 'margin-right', 'margin-top',
      'margin-bottom', 'padding-left', 'padding-right', 'padding-top', 'padding-bottom', 'border-width',
    ].map((property) => [property, length]),
  ),
  'font-weight': /^(?:normal|bold|bolder|lighter|\d{3})$/,
  'font-style': /^(?:normal|italic|oblique)$/,
  'text-align': /^(?:left|right|center|justify|start|end)$/,
  'text-decoration': /^[a-z\s-]+$/i,
  'text-decoration-line': /^[a-z\s-]+$/i,
  'vertical-align': /^[a-z-]+$/,
  'list-style-type': /^[a-z-]+$/,
  'white-space': /^[a-z-]+$/,
  'overflow-wrap': /^[a-z-]+$/,
  margin: /^[\d.a-z%\s-]+$/i,
  padding: /^[\d.a-z%\s-]+$/i,
  border: /^[\w\s#.,()%-]+$/,
  'border-collapse': /^(?:collapse|separate)$/,
  'border-style': /^[a-z\s]+$/,
  display: /^(?:inline|inline-block|block|table|table-cell|none)$/,
  'background-size': /^[a-z\d%\s]+$/i,
  'background-position': /^[a-z\d%\s]+$/i,
  'background-repeat': /^[a-z\s-]+$/,
};

/** Splits a style attribute into its declarations, leaving semicolons inside brackets alone. */
function declarations(style: string): [string, string][] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let index = 0; index < style.length; index++) {
    const char = style[index];
    if (char === '(') depth++;
    else if (char === ')') depth = Math.max(0, depth - 1);
    else if (char === ';' && depth === 0) {
      parts.push(style.slice(start, index));
      start = index + 1;
    }
  }
  parts.push(style.slice(start));
  return parts.flatMap((part) => {
    const colon = part.indexOf(':');
    if (colon < 0) return [];
    return [[part.slice(0, colon).trim().toLowerCase(), part.slice(colon + 1).trim()] as [string, string]];
  });
}

export function cleanStyle(style: string): string {
  return declarations(style)
    .filter(([property, value]) => value && STYLE_RULES[property]?.test(value))
    .map(([property, value]) => `${property}: ${value}`)
    .join('; ');
}

/**
 * The classes the editor writes into a note, which the viewer's style sheet defines. Any other
 * class of the application (positioning, layering and other layout utilities) would let a shared
 * note lay itself over the application, so only these and the older editor's "fr-" ones stay.
 */
const EDITOR_CLASSES = new Set(
  [
    'qm-mb-1',
    'qm-my-2 qm-border-t qm-border-border qm-outline qm-outline-2 qm-outline-primary',
    'qm-font-bold qm-italic qm-underline qm-line-through qm-[text-decoration-line:underline_line-through]',
    'qm-ml-6 qm-list-[decimal] qm-list-[disc] qm-list-none',
    'qm-border-collapse qm-border-unset qm-min-w-full',
    'qm-table-cell-header !qm-bg-primary/10',
    'qm-table-cell qm-border qm-min-w-12 qm-px-2 qm-py-1 qm-align-top qm-text-left qm-[overflow-wrap:anywhere]',
    'qm-min-h-6',
    'qm-text-blue-500 hover:qm-text-blue-600',
  ].flatMap((group) => group.split(' ')),
);

export function cleanClass(value: string): string {
  return value
    .split(/\s+/)
    .filter((token) => EDITOR_CLASSES.has(token) || token.startsWith('fr-'))
    .join(' ');
}

const PROTOCOL_RELATIVE = /^[\s\\/]*[\\/]{2}/;
const SCHEME = /^\s*([a-z][a-z\d+.-]*):/i;

function urlAllowed(value: string, schemes: readonly string[]): boolean {
  if (PROTOCOL_RELATIVE.test(value)) return false;
  const scheme = SCHEME.exec(value)?.[1]?.toLowerCase();
  return scheme === undefined || schemes.includes(scheme);
}

function iframeAllowed(src: string | null): boolean {
  if (!src) return false;
  try {
    const url = new URL(src);
    return url.protocol === 'https:' && ALLOWED_IFRAME_HOSTNAMES.includes(url.hostname);
  } catch {
    return false;
  }
}

interface Rules {
  tags: readonly string[];
  everyTag: readonly string[];
  byTag: Record<string, readonly string[]>;
  schemes: readonly string[];
  /** Schemes an image's source may also use. */
  imageSchemes: readonly string[];
  /** Notes get their styles, classes, frames and links checked; text boxes keep no such attributes. */
  note: boolean;
}

function makeSanitizer(rules: Rules): (html: string | null | undefined) => string {
  let purify: DOMPurify | undefined;
  const cache = new Map<string, string>();
  const config: Config = {
    ALLOWED_TAGS: [...rules.tags],
    ALLOWED_ATTR: [...new Set([...rules.everyTag, ...Object.values(rules.byTag).flat()])],
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
    ALLOW_UNKNOWN_PROTOCOLS: false,
    // The schemes are checked per attribute below; this lets them through to that check.
    ALLOWED_URI_REGEXP: /^(?:(?:https?|mailto|tel|ftp|data):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i,
    KEEP_CONTENT: true,
    FORBID_CONTENTS: ['script', 'style', 'textarea', 'option'],
  };

  function instance(): DOMPurify {
    if (purify) return purify;
    const made = createDOMPurify(window);
    made.addHook('uponSanitizeAttribute', (node, data) => {
      const tag = node.nodeName.toLowerCase();
      const name = data.attrName;
      if (!rules.everyTag.includes(name) && !rules.byTag[tag]?.includes(name)) {
        data.keepAttr = false;
        return;
      }
      if (name === 'href' || name === 'src') {
        const schemes = tag === 'img' && name === 'src' ? [...rules.schemes, ...rules.imageSchemes] : rules.schemes;
        if (!urlAllowed(data.attrValue, schemes)) data.keepAttr = false;
      } else if (name === 'style') {
        data.attrValue = cleanStyle(data.attrValue);
        if (!data.attrValue) data.keepAttr = false;
      } else if (name === 'class') {
        data.attrValue = cleanClass(data.attrValue);
        if (!data.attrValue) data.keepAttr = false;
      }
    });
    if (rules.note) {
      made.addHook('afterSanitizeAttributes', (node) => {
        if (!(node instanceof Element)) return;
        const tag = node.nodeName.toLowerCase();
        if (tag === 'iframe' && !iframeAllowed(node.getAttribute('src'))) node.remove();
        else if (tag === 'a' && node.hasAttribute('href')) {
          // A same-window link would replace the application itself.
          node.setAttribute('target', '_blank');
          node.setAttribute('rel', 'noopener noreferrer');
        }
      });
    }
    return (purify = made);
  }

  return (html) => {
    if (!html) return '';
    const known = cache.get(html);
    if (known !== undefined) return known;
    const clean = instance().sanitize(html, config) as string;
    if (cache.size >= 200) cache.delete(cache.keys().next().value as string);
    cache.set(html, clean);
    return clean;
  };
}

/** A rich note's HTML, cleaned before it is shown or loaded into the editor. */
export const sanitizeAnnotationHtml = makeSanitizer({
  tags: NOTE_TAGS,
  everyTag: EVERY_TAG_ATTRIBUTES,
  byTag: TAG_ATTRIBUTES,
  schemes: ['http', 'https', 'mailto', 'tel'],
  imageSchemes: ['data'],
  note: true,
});

/** A text box's HTML: simple formatting, and links with nothing but their address, name and target. */
export const sanitizeTextBoxHtml = makeSanitizer({
  tags: [
    'h3', 'h4', 'h5', 'h6', 'blockquote', 'p', 'a', 'ul', 'ol', 'nl', 'li', 'b', 'i', 'strong', 'em', 'strike', 'abbr', 'code', 'hr',
    'br', 'div', 'table', 'thead', 'caption', 'tbody', 'tr', 'th', 'td', 'pre', 'iframe',
  ],
  everyTag: [],
  byTag: { a: ['href', 'name', 'target'] },
  schemes: ['http', 'https', 'ftp', 'mailto'],
  imageSchemes: [],
  note: false,
});
