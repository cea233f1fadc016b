import {
  CAN_REDO_COMMAND,
  CAN_UNDO_COMMAND,
  COMMAND_PRIORITY_LOW,
  SELECTION_CHANGE_COMMAND,
  mergeRegister,
  type LexicalEditor,
} from 'lexical';
import { useEffect, useState } from 'react';
import { $readSelectionFormat, NO_SELECTION_FORMAT, type SelectionFormat } from '../commands.ts';
import { historyOf } from '../plugins/history.tsx';

export interface ToolbarState extends SelectionFormat {
  canUndo: boolean;
  canRedo: boolean;
  editable: boolean;
}

const INACTIVE: ToolbarState = { ...NO_SELECTION_FORMAT, canUndo: false, canRedo: false, editable: false };

/** What the toolbar shows for `editor`, followed through its updates; inactive without one. */
export function useToolbarState(editor: LexicalEditor | null): ToolbarState {
  const [state, setState] = useState<ToolbarState>(INACTIVE);

  useEffect(() => {
    if (!editor) {
      setState(INACTIVE);
      return;
    }
    const history = historyOf(editor);
    const readFormat = () => {
      const format = editor.getEditorState().read($readSelectionFormat, { editor });
      setState((previous) => ({ ...previous, ...format, editable: editor.isEditable() }));
    };
    setState({
      ...INACTIVE,
      canUndo: (history?.undoStack.length ?? 0) > 0,
      canRedo: (history?.redoStack.length ?? 0) > 0,
      editable: editor.isEditable(),
    });
    readFormat();
    return mergeRegister(
      editor.registerUpdateListener(readFormat),
      editor.registerEditableListener((editable) => setState((previous) => ({ ...previous, editable }))),
      editor.registerCommand(
        SELECTION_CHANGE_COMMAND,
        () => {
          readFormat();
          return false;
        },
        COMMAND_PRIORITY_LOW,
      ),
      editor.registerCommand(
        CAN_UNDO_COMMAND,
        (canUndo) => {
          setState((previous) => ({ ...previous, canUndo }));
          return false;
        },
        COMMAND_PRIORITY_LOW,
      ),
      editor.registerCommand(
        CAN_REDO_COMMAND,
        (canRedo) => {
          setState((previous) => ({ ...previous, canRedo }));
          return false;
        },
        COMMAND_PRIORITY_LOW,
      ),
    );
  }, [editor]);

  return state;
}
