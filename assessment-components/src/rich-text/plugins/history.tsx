import { HistoryPlugin, createEmptyHistoryState, type HistoryState } from '@lexical/react/LexicalHistoryPlugin';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import type { LexicalEditor } from 'lexical';
import { useEffect, useState } from 'react';

const histories = new WeakMap<LexicalEditor, HistoryState>();

/** The undo history of `editor`, for a toolbar that comes to it later. */
export function historyOf(editor: LexicalEditor): HistoryState | undefined {
  return histories.get(editor);
}

/** Undo and redo, with the history kept where a shared toolbar can read it. */
export function EditorHistoryPlugin() {
  const [editor] = useLexicalComposerContext();
  const [state] = useState(createEmptyHistoryState);
  useEffect(() => {
    histories.set(editor, state);
  }, [editor, state]);
  return <HistoryPlugin externalHistoryState={state} />;
}
