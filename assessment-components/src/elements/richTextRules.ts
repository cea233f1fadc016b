import { hasTextContent } from '../html/helpers';

/** The text of each block of `html`, joined by commas: how an answer is compared with its template. */
export function blockTexts(html: string): string {
  const template = document.createElement('template');
  template.innerHTML = html;
  const blocks = template.content.querySelectorAll('p, h1, h2, h3, h4, h5, h6, li, td, th, blockquote, pre');
  const texts = blocks.length > 0 ? [...blocks].filter((block) => !block.querySelector('p, li, td, th')).map((block) => block.textContent ?? '') : [template.content.textContent ?? ''];
  return texts.map((text) => text.replace(/\s+/g, ' ').trim()).join(',');
}

/** Whether an answer is its question's template, untouched. */
export function isUneditedTemplate(answer: string, template: string): boolean {
  return hasTextContent(template) && blockTexts(answer) === blockTexts(template);
}

interface SerialisedNode {
  type?: string;
  text?: string;
  format?: number;
  tag?: string;
  listType?: string;
  children?: SerialisedNode[];
}

const escape = (text: string) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

/** Text formats of the editor's serialised state, as bit flags. */
const FORMATS: Array<[number, string]> = [
  [1, 'strong'],
  [2, 'em'],
  [8, 'u'],
  [4, 's'],
  [32, 'sub'],
  [64, 'sup'],
];

function nodeHtml(node: SerialisedNode): string {
  if (node.type === 'text' || node.type === 'extended-text') {
    let html = escape(node.text ?? '');
    for (const [bit, tag] of FORMATS) if ((node.format ?? 0) & bit) html = `<${tag}>${html}</${tag}>`;
    return html;
  }
  if (node.type === 'linebreak') return '<br>';
  const inner = (node.children ?? []).map(nodeHtml).join('');
  switch (node.type) {
    case 'paragraph':
      return `<p>${inner || '<br>'}</p>`;
    case 'heading':
      return `<${/^h[1-6]$/.test(node.tag ?? '') ? node.tag : 'h2'}>${inner}</${/^h[1-6]$/.test(node.tag ?? '') ? node.tag : 'h2'}>`;
    case 'list':
    case 'custom-list':
      return node.listType === 'number' || node.tag === 'ol' ? `<ol>${inner}</ol>` : `<ul>${inner}</ul>`;
    case 'listitem':
    case 'custom-listitem':
      return `<li>${inner}</li>`;
    case 'quote':
      return `<blockquote>${inner}</blockquote>`;
    default:
      return inner;
  }
}

/**
 * An answer stored by an older client as the editor's serialised state, written as HTML. Text,
 * paragraphs, headings, lists and the common text formats are kept; anything else keeps its text.
 */
export function editorStateToHtml(state: unknown): string {
  const parsed = typeof state === 'string' ? (JSON.parse(state) as unknown) : state;
  const root = (parsed as { root?: SerialisedNode } | null)?.root;
  if (!root || !Array.isArray(root.children)) throw new Error('not an editor state');
  return root.children.map(nodeHtml).join('');
}

/** Whether a value looks like a serialised editor state rather than HTML. */
export function isEditorState(value: unknown): boolean {
  if (typeof value === 'object' && value !== null) return 'root' in value;
  return typeof value === 'string' && /^\s*\{\s*"root"\s*:/.test(value);
}
