import { registerList } from '@lexical/list';
import { registerRichText } from '@lexical/rich-text';
import { $createParagraphNode, $getRoot, $getSelection, $isRangeSelection, createEditor, type CreateEditorArgs, type LexicalEditor } from 'lexical';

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

/** Types `text` at the end of the mounted editor whose content element is `element`, as one discrete update. */
export function typeAtEndOf(element: Element, text: string): void {
  const editor = (element as Element & { __lexicalEditor?: LexicalEditor }).__lexicalEditor;
  if (!editor) throw new Error('The element is not the content of an editor.');
  editor.update(
    () => {
      $getRoot().selectEnd();
      const selection = $getSelection();
      if ($isRangeSelection(selection)) selection.insertText(text);
    },
    { discrete: true },
  );
}

/** Deletes everything in the mounted editor whose content element is `element`, leaving one empty line. */
export function clearTextOf(element: Element): void {
  const editor = (element as Element & { __lexicalEditor?: LexicalEditor }).__lexicalEditor;
  if (!editor) throw new Error('The element is not the content of an editor.');
  editor.update(() => void $getRoot().clear().append($createParagraphNode()).selectEnd(), { discrete: true });
}
