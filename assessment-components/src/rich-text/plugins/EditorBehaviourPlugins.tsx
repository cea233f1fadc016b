import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { registerHtmlPaste } from '@quillmere/annotations';
import { COMMAND_PRIORITY_CRITICAL, COPY_COMMAND, CUT_COMMAND, PASTE_COMMAND, mergeRegister } from 'lexical';
import { useEffect } from 'react';
import { $nodesFromPastedHtml } from '../paste.ts';

/** Follows the `editable` prop: a disabled or read-only editor takes no input. */
export function EditablePlugin({ editable }: { editable: boolean }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => editor.setEditable(editable), [editor, editable]);
  return null;
}

export function HtmlPastePlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerHtmlPaste(editor, (html) => $nodesFromPastedHtml(editor, html)), [editor]);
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
