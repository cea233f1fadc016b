import { CheckListPlugin } from '@lexical/react/LexicalCheckListPlugin';
import { LexicalComposer, type InitialConfigType } from '@lexical/react/LexicalComposer';
import { LinkPlugin } from '@lexical/react/LexicalLinkPlugin';
import { ListPlugin } from '@lexical/react/LexicalListPlugin';
import { TablePlugin } from '@lexical/react/LexicalTablePlugin';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import type { LexicalEditor } from 'lexical';
import { TableActionMenuPlugin, TableCellResizerPlugin, TableHoverActionsPlugin } from '@quillmere/annotations';
import { useEffect, useState, type ReactNode } from 'react';
import '../html/content.css';
import { HtmlView } from '../html/HtmlView.tsx';
import { $loadHtml, exportEditorHtml } from './html.ts';
import { editorNodes } from './nodes/index.ts';
import { EditablePlugin, HtmlPastePlugin } from './plugins/EditorBehaviourPlugins.tsx';
import { EditorHistoryPlugin } from './plugins/history.tsx';
import { HtmlStatePlugin, type EditorChangeHandler } from './plugins/HtmlStatePlugin.tsx';
import { editorTheme } from './theme.ts';

/** The props both assessment editors take. */
export interface EditorBaseProps {
  /** The starting HTML; the first non-empty value is loaded once. */
  defaultValue?: string;
  onChange?: EditorChangeHandler;
  placeholder?: string;
  readOnly?: boolean;
  className?: string;
  namespace?: string;
  disabled?: boolean;
  debounceMs?: number;
  /** Build the editor only once it scrolls near the view. */
  lazyInit?: boolean;
  /** Extra plug-ins or content placed inside the editor. */
  children?: ReactNode;
}

function reportEditorError(error: Error, editor: LexicalEditor): void {
  // The editor keeps running; the error is for whoever reads the console.
  console.error(`[RichTextEditor] ${editor._config.namespace}:`, error);
}

export function initialConfigFor(namespace: string, defaultValue: string | undefined, editable: boolean): InitialConfigType {
  const html = defaultValue ?? '';
  return {
    namespace,
    nodes: editorNodes,
    theme: editorTheme,
    editable,
    onError: reportEditorError,
    editorState: html.trim() === '' ? undefined : (editor: LexicalEditor) => $loadHtml(editor, html),
  };
}

/** A read-only editor shows its exported HTML as a view, where links can still be followed. */
function ReadOnlyView({ className, inline }: { className?: string; inline: boolean }) {
  const [editor] = useLexicalComposerContext();
  const [html, setHtml] = useState(() => exportEditorHtml(editor));
  useEffect(() => editor.registerUpdateListener(() => setHtml(exportEditorHtml(editor))), [editor]);
  return <HtmlView html={html} className={className} inline={inline} />;
}

interface EditorFrameProps {
  namespace: string;
  defaultValue: string | undefined;
  readOnly: boolean;
  disabled: boolean;
  debounceMs: number;
  onChange: EditorChangeHandler | undefined;
  /** How a read-only editor shows its content. */
  view: { className?: string; inline: boolean };
  /** Plug-ins or content the host adds. */
  extra: ReactNode;
  /** Renders the editable editor's parts; `setAnchor` names the box of its floating controls. */
  children: (setAnchor: (element: HTMLElement | null) => void) => ReactNode;
}

/**
 * The composer and the plug-ins both editors share: loading, change reports, lists, tables. A
 * read-only editor keeps its content in the composer and shows it through the HTML view.
 */
export function EditorFrame({ namespace, defaultValue, readOnly, disabled, debounceMs, onChange, view, extra, children }: EditorFrameProps) {
  const editable = !readOnly && !disabled;
  const [initialConfig] = useState(() => initialConfigFor(namespace, defaultValue, editable));
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  return (
    <LexicalComposer initialConfig={initialConfig}>
      <EditablePlugin editable={editable} />
      <HtmlStatePlugin defaultValue={defaultValue} debounceMs={debounceMs} onChange={onChange} />
      <EditorHistoryPlugin />
      <ListPlugin />
      <CheckListPlugin />
      <LinkPlugin />
      <TablePlugin hasCellMerge hasCellBackgroundColor hasTabHandler hasHorizontalScroll />
      <HtmlPastePlugin />
      <TableActionMenuPlugin anchor={anchor} cellMerge />
      <TableHoverActionsPlugin anchor={anchor} />
      <TableCellResizerPlugin anchor={anchor} />
      {readOnly ? (
        <>
          <ReadOnlyView className={view.className} inline={view.inline} />
          {extra}
        </>
      ) : (
        children(setAnchor)
      )}
    </LexicalComposer>
  );
}
