import { $generateNodesFromDOM } from '@lexical/html';
import type { LexicalEditor, LexicalNode } from 'lexical';
import { sanitizeHtml } from '../html/sanitize.ts';
import { parseCleanHtml } from '@quillmere/annotations';

/** The nodes pasted HTML becomes. Run inside an update. */
export function $nodesFromPastedHtml(editor: LexicalEditor, html: string): LexicalNode[] {
  return $generateNodesFromDOM(editor, parseCleanHtml(sanitizeHtml(html), { dropFonts: true }));
}
