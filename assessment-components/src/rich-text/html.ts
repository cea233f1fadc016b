import { $generateHtmlFromNodes, $generateNodesFromDOM } from '@lexical/html';
import { $createParagraphNode, $createTextNode, $getRoot, HISTORY_MERGE_TAG, type LexicalEditor } from 'lexical';
import { $appendAsBlocks, parseCleanHtml } from '@quillmere/annotations';
import { htmlToPlainText } from '../html/helpers.ts';
import { sanitizeHtml } from '../html/sanitize.ts';

/** Marks the update that loads stored HTML, which is neither an edit nor an undo step. */
export const LOAD_TAG = 'qm-load-html';

function $plainParagraph(text: string): void {
  const paragraph = $createParagraphNode();
  if (text) paragraph.append($createTextNode(text));
  $getRoot().append(paragraph);
}

/**
 * Replaces the editor's content with `html`, cleaned with the standard profile. Run inside an
 * update. HTML that cannot be parsed is kept as its text, never thrown.
 */
export function $loadHtml(editor: LexicalEditor, html: string): void {
  const root = $getRoot();
  root.clear();
  const clean = sanitizeHtml(html ?? '');
  if (clean.trim() === '') {
    root.append($createParagraphNode());
    return;
  }
  try {
    $appendAsBlocks($generateNodesFromDOM(editor, parseCleanHtml(clean, { dropFonts: false })));
    if (root.isEmpty()) $plainParagraph(htmlToPlainText(clean));
  } catch (error) {
    console.error('Error parsing HTML:', error);
    root.clear();
    $plainParagraph(htmlToPlainText(clean));
  }
}

/** Loads `html` into `editor` as one update that is neither undoable nor reported as a change. */
export function loadHtmlIntoEditor(editor: LexicalEditor, html: string): void {
  editor.update(() => $loadHtml(editor, html), { tag: [HISTORY_MERGE_TAG, LOAD_TAG], discrete: true });
}

/** The editor's HTML as the framework exports it: what the assessments store. */
export function exportEditorHtml(editor: LexicalEditor): string {
  return editor.read(() => $generateHtmlFromNodes(editor, null));
}
