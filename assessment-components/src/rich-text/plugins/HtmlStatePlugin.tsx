import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { BLUR_COMMAND, COMMAND_PRIORITY_LOW, mergeRegister, type EditorState, type LexicalEditor } from 'lexical';
import { useCallback, useEffect, useRef } from 'react';
import { isEmptyDocumentHtml } from '../../html/helpers.ts';
import { LOAD_TAG, exportEditorHtml, loadHtmlIntoEditor } from '../html.ts';
import { registerPendingEdit } from '../pendingEdits.ts';

/** Called with the editor state, the editor and (for convenience) the HTML it exported. */
export type EditorChangeHandler = (editorState: EditorState, editor: LexicalEditor, html: string) => void;

/** Whether `html` differs from what was last reported; an empty paragraph is the same as "". */
export function isNewHtml(html: string, lastReported: string): boolean {
  if (html === lastReported) return false;
  return !(isEmptyDocumentHtml(html) && isEmptyDocumentHtml(lastReported));
}

const hasContent = (html: string | undefined): html is string => typeof html === 'string' && html.trim() !== '';

interface HtmlStatePluginProps {
  defaultValue: string | undefined;
  debounceMs: number;
  onChange: EditorChangeHandler | undefined;
}

/**
 * Loads the first HTML the editor is given and reports its changes. A change is reported
 * `debounceMs` after the last edit, and only when the exported HTML differs from the last one
 * reported (at first the starting HTML as the editor exports it). A pending report is sent at once when the editor
 * loses focus or goes away, or when the form is about to read every answer, so the last edits
 * before leaving a question are never lost.
 */
export function HtmlStatePlugin({ defaultValue, debounceMs, onChange }: HtmlStatePluginProps) {
  const [editor] = useLexicalComposerContext();
  // Set once content was loaded or typed; later starting values are then ignored.
  const settled = useRef(hasContent(defaultValue));
  const lastReported = useRef(defaultValue ?? '');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const report = useCallback(() => {
    timer.current = null;
    const html = exportEditorHtml(editor);
    if (!isNewHtml(html, lastReported.current)) return;
    lastReported.current = html;
    onChangeRef.current?.(editor.getEditorState(), editor, html);
  }, [editor]);

  const flush = useCallback(() => {
    if (timer.current === null) return;
    clearTimeout(timer.current);
    report();
  }, [report]);

  // What the editor exports right after a load stands for the loaded HTML: the editor writes HTML
  // its own way (its classes, no trailing spaces), so the HTML as given would differ from the
  // first export even without an edit.
  useEffect(() => {
    lastReported.current = exportEditorHtml(editor);
  }, [editor]);

  useEffect(() => {
    if (settled.current || !hasContent(defaultValue)) return;
    settled.current = true;
    loadHtmlIntoEditor(editor, defaultValue);
    lastReported.current = exportEditorHtml(editor);
  }, [editor, defaultValue]);

  useEffect(
    () =>
      mergeRegister(
        editor.registerUpdateListener(({ tags, dirtyElements, dirtyLeaves, prevEditorState }) => {
          // The editor's first update sets up its starting content; loads are not edits either.
          if (tags.has(LOAD_TAG) || prevEditorState.isEmpty()) return;
          if (dirtyElements.size === 0 && dirtyLeaves.size === 0) return;
          settled.current = true;
          if (timer.current !== null) clearTimeout(timer.current);
          timer.current = setTimeout(report, debounceMs);
        }),
        editor.registerCommand(
          BLUR_COMMAND,
          () => {
            flush();
            return false;
          },
          COMMAND_PRIORITY_LOW,
        ),
      ),
    [editor, debounceMs, report, flush],
  );

  useEffect(() => {
    const unregister = registerPendingEdit(flush);
    return () => {
      unregister();
      flush();
    };
  }, [flush]);

  return null;
}
