import type { LexicalEditor } from 'lexical';
import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';

export interface SharedEditorValue {
  /** The blank editor the shared toolbar acts on, if one is active. */
  activeEditor: LexicalEditor | null;
  activeEditorId: string | null;
  setActiveEditor: (editor: LexicalEditor | null, editorId?: string | null) => void;
}

const SharedEditorContext = createContext<SharedEditorValue | null>(null);

/** Holds the active editor of a group of blank editors, which share one toolbar. */
export function SharedEditorProvider({ children }: { children: ReactNode }) {
  const [active, setActive] = useState<{ editor: LexicalEditor | null; id: string | null }>({ editor: null, id: null });
  const value = useMemo<SharedEditorValue>(
    () => ({
      activeEditor: active.editor,
      activeEditorId: active.id,
      setActiveEditor: (editor, editorId = null) => setActive({ editor, id: editor ? editorId : null }),
    }),
    [active],
  );
  return <SharedEditorContext.Provider value={value}>{children}</SharedEditorContext.Provider>;
}

export function useSharedEditor(): SharedEditorValue {
  const value = useContext(SharedEditorContext);
  if (!value) throw new Error('useSharedEditor must be used within a SharedEditorProvider');
  return value;
}

/** The same, for a blank editor that may also stand alone. */
export function useOptionalSharedEditor(): SharedEditorValue | null {
  return useContext(SharedEditorContext);
}

/** Marks the elements into which focus may move from a blank without it ceasing to be active. */
export const SHARED_TOOLBAR_ATTRIBUTE = 'data-shared-toolbar';

export function isInSharedToolbar(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(`[${SHARED_TOOLBAR_ATTRIBUTE}="true"]`) !== null;
}
