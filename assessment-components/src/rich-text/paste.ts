import { $generateNodesFromDOM } from '@lexical/html';
import type { LexicalEditor, LexicalNode } from 'lexical';
import { sanitizeHtml } from '../html/sanitize.ts';
import { filterStyle } from '@quillmere/annotations';

const DROPPED_ON_PASTE = new Set(['font-family', 'font-size']);

/**
 * HTML already cleaned with the standard profile, parsed into a document: links left without
 * an address turned back into their text, and (for pasted HTML) the source's fonts and sizes
 * dropped so that pasted text takes the editor's.
 */
export function parseCleanHtml(clean: string, { dropFonts }: { dropFonts: boolean }): Document {
  const dom = new DOMParser().parseFromString(clean, 'text/html');
  for (const link of dom.querySelectorAll('a:not([href])')) link.replaceWith(...link.childNodes);
  if (dropFonts) {
    for (const element of dom.querySelectorAll('[style]')) {
      const style = filterStyle(element.getAttribute('style') ?? '', (property) => !DROPPED_ON_PASTE.has(property));
      if (style) element.setAttribute('style', style);
      else element.removeAttribute('style');
    }
  }
  return dom;
}

/** The nodes pasted HTML becomes. Run inside an update. */
export function $nodesFromPastedHtml(editor: LexicalEditor, html: string): LexicalNode[] {
  return $generateNodesFromDOM(editor, parseCleanHtml(sanitizeHtml(html), { dropFonts: true }));
}
