import { createEditor, type LexicalEditor } from 'lexical';
import { registerRichText } from '@lexical/rich-text';
import { registerList } from '@lexical/list';
import { editorNodes } from '../rich-text/nodes/index.ts';
import { editorTheme } from '../rich-text/theme.ts';
import { exportEditorHtml, loadHtmlIntoEditor } from '../rich-text/html.ts';

/** An editor with the assessment nodes and theme, attached to a detached root element. */
export function makeEditor(): LexicalEditor {
  const editor = createEditor({
    namespace: 'test',
    nodes: [...editorNodes],
    theme: editorTheme,
    onError: (error) => {
      throw error;
    },
  });
  const root = document.createElement('div');
  root.contentEditable = 'true';
  document.body.append(root);
  editor.setRootElement(root);
  registerRichText(editor);
  registerList(editor);
  return editor;
}

/** Loads `html` into a fresh editor and answers what it exports. */
export function roundTrip(html: string): { editor: LexicalEditor; html: string } {
  const editor = makeEditor();
  loadHtmlIntoEditor(editor, html);
  return { editor, html: exportEditorHtml(editor) };
}
