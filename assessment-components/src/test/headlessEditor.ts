import type { LexicalEditor } from 'lexical';
import { headlessEditor } from '@quillmere/annotations/testing';
import { editorNodes } from '../rich-text/nodes/index.ts';
import { editorTheme } from '../rich-text/theme.ts';
import { exportEditorHtml, loadHtmlIntoEditor } from '../rich-text/html.ts';

/** An editor with the assessment nodes and theme, attached to a detached root element. */
export function makeEditor(): LexicalEditor {
  return headlessEditor({ namespace: 'test', nodes: [...editorNodes], theme: editorTheme });
}

/** Loads `html` into a fresh editor and answers what it exports. */
export function roundTrip(html: string): { editor: LexicalEditor; html: string } {
  const editor = makeEditor();
  loadHtmlIntoEditor(editor, html);
  return { editor, html: exportEditorHtml(editor) };
}
