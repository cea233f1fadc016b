import { $isListItemNode } from '@lexical/list';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { $findMatchingParent } from '@lexical/utils';
import {
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_LOW,
  INDENT_CONTENT_COMMAND,
  KEY_TAB_COMMAND,
  OUTDENT_CONTENT_COMMAND,
  type LexicalEditor,
} from 'lexical';
import { useEffect } from 'react';

/**
 * Shift+Tab on X11 arrives as the "left tab" key, which WebKitGTK names "Unidentified"; the
 * editor's own key handling would miss it and the browser would move focus away. It is handed
 * on as the Tab it is.
 */
function registerUnnamedTab(editor: LexicalEditor): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Tab' && event.code === 'Tab' && !event.defaultPrevented) editor.dispatchCommand(KEY_TAB_COMMAND, event);
  };
  let current: HTMLElement | null = null;
  const unregister = editor.registerRootListener((root) => {
    current?.removeEventListener('keydown', onKeyDown);
    current = root;
    current?.addEventListener('keydown', onKeyDown);
  });
  return () => {
    unregister();
    current?.removeEventListener('keydown', onKeyDown);
  };
}

/**
 * Tab and Shift+Tab nest and un-nest a list item. Elsewhere the key is left to the web view, so
 * keyboard users can move on to the controls after the editor; with `keepFocus` it never leaves
 * the editor. A table takes Tab first, to move between cells.
 */
export function ListTabPlugin({ keepFocus }: { keepFocus: boolean }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerUnnamedTab(editor), [editor]);
  useEffect(
    () =>
      editor.registerCommand(
        KEY_TAB_COMMAND,
        (event) => {
          const selection = $getSelection();
          const inItem = $isRangeSelection(selection) && $findMatchingParent(selection.anchor.getNode(), $isListItemNode);
          if (inItem) {
            event.preventDefault();
            editor.dispatchCommand(event.shiftKey ? OUTDENT_CONTENT_COMMAND : INDENT_CONTENT_COMMAND, undefined);
            return true;
          }
          if (keepFocus) {
            event.preventDefault();
            return true;
          }
          return false;
        },
        COMMAND_PRIORITY_LOW,
      ),
    [editor, keepFocus],
  );
  return null;
}
