import { $generateHtmlFromNodes, $generateNodesFromDOM } from '@lexical/html';
import { $createParagraphNode, $getRoot, HISTORY_MERGE_TAG, type LexicalEditor } from 'lexical';
import { convertOldEmoticons } from '../emoticons';
import { sanitizeAnnotationHtml } from '../sanitize';
import { $appendAsBlocks } from './blocks';
import { parseCleanHtml } from './pasteHtml';

/**
 * Replaces the editor's content with a stored note: older emoticons turned into emoji, then the
 * note cleaned as the viewer cleans it. Run inside an update. A note that cannot be converted is
 * logged and leaves an empty paragraph, so the editor keeps running.
 */
export function $loadNoteHtml(editor: LexicalEditor, html: string | null | undefined): void {
  const root = $getRoot();
  root.clear();
  const clean = sanitizeAnnotationHtml(convertOldEmoticons(html ?? ''));
  if (clean.trim() !== '') {
    try {
      $appendAsBlocks($generateNodesFromDOM(editor, parseCleanHtml(clean, { dropFonts: false })));
    } catch (error) {
      console.error('The note could not be read into the editor:', error);
      root.clear();
    }
  }
  if (root.isEmpty()) root.append($createParagraphNode());
}

/** Loads a stored note into `editor` as one update that is neither undoable nor an edit. */
export function loadHtmlIntoEditor(editor: LexicalEditor, html: string | null | undefined): void {
  editor.update(() => $loadNoteHtml(editor, html), { tag: HISTORY_MERGE_TAG, discrete: true });
}

/** The editor's content as the HTML a note stores. */
export function exportEditorHtml(editor: LexicalEditor): string {
  return editor.read(() => $generateHtmlFromNodes(editor, null));
}
