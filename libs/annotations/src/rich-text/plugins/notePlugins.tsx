import { $generateNodesFromDOM } from '@lexical/html';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { HISTORY_MERGE_TAG, type LexicalEditor } from 'lexical';
import { useEffect, useRef } from 'react';
import { sanitizeAnnotationHtml } from '../../sanitize';
import { exportEditorHtml, loadHtmlIntoEditor } from '../noteHtml';
import { parseCleanHtml, registerHtmlPaste } from '../pasteHtml';
import { ListTabPlugin } from './ListTabPlugin';

const loaded = new WeakSet<LexicalEditor>();

/** Loads the note's starting HTML once, when the editor is created; the load is not undoable. */
export function HtmlInitializationPlugin({ initialHtml }: { initialHtml: string | null | undefined }) {
  const [editor] = useLexicalComposerContext();
  const html = useRef(initialHtml);
  useEffect(() => {
    if (loaded.has(editor)) return;
    loaded.add(editor);
    loadHtmlIntoEditor(editor, html.current);
  }, [editor]);
  return null;
}

/** The nodes pasted HTML becomes: cleaned as a stored note is, without the source's fonts and sizes. */
export function $nodesFromPastedNoteHtml(editor: LexicalEditor, html: string) {
  return $generateNodesFromDOM(editor, parseCleanHtml(sanitizeAnnotationHtml(html), { dropFonts: true }));
}

/** Pasted HTML keeps its bold, colours and lists but takes the note's font and size. */
export function PasteCleanupPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(
    () => registerHtmlPaste(editor, (html) => $nodesFromPastedNoteHtml(editor, html), { textOnly: true }),
    [editor],
  );
  return null;
}

/** Tab nests a list item and Shift+Tab un-nests it; elsewhere focus moves on as usual. */
export function TabIndentPlugin() {
  return <ListTabPlugin keepFocus={false} />;
}

/**
 * Reports the note's HTML after each edit that changed its text or elements. The starting load
 * is only remembered, and HTML equal to the last is not reported, so opening a note never marks
 * its form as changed.
 */
export function registerNoteChanges(editor: LexicalEditor, onChange: (html: string) => void): () => void {
  // Whatever the editor holds when reporting starts (a load already done) is the baseline.
  let last = editor.getEditorState().isEmpty() ? '' : exportEditorHtml(editor);
  let loadSeen = false;
  return editor.registerUpdateListener(({ tags, dirtyElements, dirtyLeaves }) => {
    if (dirtyElements.size === 0 && dirtyLeaves.size === 0) return;
    const html = exportEditorHtml(editor);
    if (!loadSeen && tags.has(HISTORY_MERGE_TAG)) {
      loadSeen = true;
      last = html;
      return;
    }
    if (html === last) return;
    last = html;
    onChange(html);
  });
}

export function OnChangePlugin({ onChange }: { onChange: (html: string) => void }) {
  const [editor] = useLexicalComposerContext();
  const handler = useRef(onChange);
  handler.current = onChange;
  useEffect(() => registerNoteChanges(editor, (html) => handler.current(html)), [editor]);
  return null;
}
