import { registerList } from '@lexical/list';
import { registerRichText } from '@lexical/rich-text';
import { createEditor, type CreateEditorArgs, type LexicalEditor } from 'lexical';

/**
 * An editor with rich text and lists on a root element of its own in the document, for tests that
 * load, edit and export HTML without mounting an editor component. Errors are thrown, not hidden.
 */
export function headlessEditor({ namespace, nodes, theme }: Pick<CreateEditorArgs, 'namespace' | 'nodes' | 'theme'>): LexicalEditor {
  const editor = createEditor({
    namespace,
    nodes,
    theme,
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
