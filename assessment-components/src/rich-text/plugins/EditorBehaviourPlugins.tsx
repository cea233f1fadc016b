import { $insertGeneratedNodes } from '@lexical/clipboard';
import { $isListItemNode } from '@lexical/list';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { $findMatchingParent } from '@lexical/utils';
import {
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_CRITICAL,
  COMMAND_PRIORITY_EDITOR,
  COMMAND_PRIORITY_HIGH,
  COPY_COMMAND,
  CUT_COMMAND,
  INDENT_CONTENT_COMMAND,
  KEY_TAB_COMMAND,
  OUTDENT_CONTENT_COMMAND,
  PASTE_COMMAND,
  mergeRegister,
  type LexicalEditor,
  type PasteCommandType,
} from 'lexical';
import { useEffect } from 'react';
import { $nodesFromPastedHtml } from '../paste.ts';

/** Follows the `editable` prop: a disabled or read-only editor takes no input. */
export function EditablePlugin({ editable }: { editable: boolean }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => editor.setEditable(editable), [editor, editable]);
  return null;
}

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
 * Tab and Shift+Tab indent and outdent a list item. With `keepFocus` they never leave the
 * editor elsewhere either (a table takes Tab first, to move between cells).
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
        COMMAND_PRIORITY_EDITOR,
      ),
    [editor, keepFocus],
  );
  return null;
}

function pastedHtml(event: PasteCommandType): string {
  const data = 'clipboardData' in event ? event.clipboardData : 'dataTransfer' in event ? event.dataTransfer : null;
  return data?.getData('text/html') ?? '';
}

/**
 * Pasted HTML is taken over: cleaned with the standard profile, stripped of the source's fonts
 * and sizes, and inserted at the selection. Anything else is left to the default paste.
 */
export function registerHtmlPaste(editor: LexicalEditor): () => void {
  return editor.registerCommand(
    PASTE_COMMAND,
    (event) => {
      const html = pastedHtml(event);
      const selection = $getSelection();
      if (!html || selection === null) return false;
      event.preventDefault();
      $insertGeneratedNodes(editor, $nodesFromPastedHtml(editor, html), selection);
      return true;
    },
    COMMAND_PRIORITY_HIGH,
  );
}

export function HtmlPastePlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerHtmlPaste(editor), [editor]);
  return null;
}

/** Swallows copy, cut and paste, for questions that ask for the answer to be typed. */
export function NoCopyPastePlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    const swallow = (event: Event | null) => {
      event?.preventDefault();
      return true;
    };
    return mergeRegister(
      editor.registerCommand(COPY_COMMAND, swallow, COMMAND_PRIORITY_CRITICAL),
      editor.registerCommand(CUT_COMMAND, swallow, COMMAND_PRIORITY_CRITICAL),
      editor.registerCommand(PASTE_COMMAND, swallow, COMMAND_PRIORITY_CRITICAL),
    );
  }, [editor]);
  return null;
}
