import { $insertGeneratedNodes } from '@lexical/clipboard';
import {
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_HIGH,
  PASTE_COMMAND,
  type LexicalEditor,
  type LexicalNode,
  type PasteCommandType,
} from 'lexical';
import { filterStyle } from '../inlineStyle';

const DROPPED_ON_PASTE = new Set(['font-family', 'font-size']);

/**
 * Already-cleaned HTML parsed into a document: links the cleaner took an unsafe address from
 * turned back into their text (the editor would otherwise make a link to an address of its own
 * choosing), and with `dropFonts` (pasted HTML) the source's fonts and sizes taken away so that
 * pasted text takes the editor's. A style left empty is removed.
 */
export function parseCleanHtml(clean: string, { dropFonts }: { dropFonts: boolean }): Document {
  const dom = new DOMParser().parseFromString(clean, 'text/html');
  for (const link of Array.from(dom.querySelectorAll('a:not([href])'))) link.replaceWith(...Array.from(link.childNodes));
  if (dropFonts) {
    for (const element of Array.from(dom.querySelectorAll('[style]'))) {
      const style = filterStyle(element.getAttribute('style') ?? '', (property) => !DROPPED_ON_PASTE.has(property));
      if (style) element.setAttribute('style', style);
      else element.removeAttribute('style');
    }
  }
  return dom;
}

function pastedHtml(event: PasteCommandType): string {
  const data = 'clipboardData' in event ? event.clipboardData : 'dataTransfer' in event ? event.dataTransfer : null;
  return data?.getData('text/html') ?? '';
}

/**
 * Pasted HTML is taken over: `toNodes` (run inside the update) cleans it and makes the nodes,
 * which go in at the selection; the web view's own paste never runs. With `textOnly` nothing is
 * inserted unless the selection is a text selection. A paste without HTML is left to the
 * editor's normal paste.
 */
export function registerHtmlPaste(
  editor: LexicalEditor,
  toNodes: (html: string) => LexicalNode[],
  { textOnly = false }: { textOnly?: boolean } = {},
): () => void {
  return editor.registerCommand(
    PASTE_COMMAND,
    (event) => {
      const html = pastedHtml(event);
      if (!html) return false;
      const selection = $getSelection();
      if (selection === null && !textOnly) return false;
      event.preventDefault();
      if (selection === null || (textOnly && !$isRangeSelection(selection))) return true;
      $insertGeneratedNodes(editor, toNodes(html), selection);
      return true;
    },
    COMMAND_PRIORITY_HIGH,
  );
}
