import { LexicalComposer, type InitialConfigType } from '@lexical/react/LexicalComposer';
import { ContentEditable } from '@lexical/react/LexicalContentEditable';
import { LexicalErrorBoundary } from '@lexical/react/LexicalErrorBoundary';
import { HistoryPlugin } from '@lexical/react/LexicalHistoryPlugin';
import { HorizontalRulePlugin } from '@lexical/react/LexicalHorizontalRulePlugin';
import { LinkPlugin } from '@lexical/react/LexicalLinkPlugin';
import { ListPlugin } from '@lexical/react/LexicalListPlugin';
import { RichTextPlugin } from '@lexical/react/LexicalRichTextPlugin';
import { TablePlugin } from '@lexical/react/LexicalTablePlugin';
import { cn } from '@quillmere/ui';
import type { LexicalEditor } from 'lexical';
import { useState } from 'react';
import { noteHtmlConfig, nodes } from './nodes';
import { HtmlInitializationPlugin, OnChangePlugin, PasteCleanupPlugin, TabIndentPlugin } from './plugins/notePlugins';
import { ToolbarPlugin } from './plugins/ToolbarPlugin';
import { TableActionMenuPlugin } from './table/TableActionMenu';
import { TableCellResizerPlugin } from './table/TableCellResizer';
import { TableHoverActionsPlugin } from './table/TableHoverActions';
import { RICH_NOTE_CONTENT_CLASS, richNoteEditorTheme } from './theme';

export interface RichTextAnnotationEditorProps {
  /** Read once, when the editor is created: the editor is not controlled. */
  initialHtml?: string | null;
  /** The editor's HTML after each change. */
  onChange?: (html: string) => void;
  placeholder?: string;
  namespace?: string;
  className?: string;
}

function reportEditorError(error: Error, editor: LexicalEditor): void {
  // The editor keeps running; the error is for whoever reads the console.
  console.error(`[RichTextAnnotationEditor] ${editor._config.namespace}:`, error);
}

/** The rich note's editor: its toolbar over the text, tables with their menu, bars and resizer. */
export function RichTextAnnotationEditor({
  initialHtml,
  onChange,
  placeholder = 'Enter text...',
  namespace = 'HTMLAnnotationEditor',
  className,
}: RichTextAnnotationEditorProps) {
  const [initialConfig] = useState<InitialConfigType>(() => ({
    namespace,
    nodes: [...nodes],
    theme: richNoteEditorTheme,
    html: noteHtmlConfig,
    onError: reportEditorError,
  }));
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  return (
    <LexicalComposer initialConfig={initialConfig}>
      <div
        data-rich-note-editor=""
        className={cn(
          'qm-relative qm-flex qm-min-h-0 qm-flex-col qm-rounded-md qm-border qm-border-input qm-bg-background qm-text-foreground qm-shadow-sm focus-within:qm-border-ring focus-within:qm-ring-1 focus-within:qm-ring-ring',
          className,
        )}
      >
        <HtmlInitializationPlugin initialHtml={initialHtml} />
        <PasteCleanupPlugin />
        <TabIndentPlugin />
        <ListPlugin />
        <TablePlugin hasCellMerge={false} hasCellBackgroundColor hasTabHandler hasHorizontalScroll />
        <LinkPlugin />
        <HorizontalRulePlugin />
        <ToolbarPlugin />
        <div className="qm-relative qm-min-h-0 qm-flex-1 qm-overflow-auto" ref={setAnchor}>
          <RichTextPlugin
            contentEditable={
              <ContentEditable
                className={cn(RICH_NOTE_CONTENT_CLASS, 'qm-min-h-[160px] qm-px-3 qm-py-2 qm-outline-none')}
                aria-label={placeholder}
                aria-placeholder={placeholder}
                placeholder={
                  <div className="qm-pointer-events-none qm-absolute qm-left-3 qm-top-2 qm-select-none qm-text-sm qm-text-muted-foreground">
                    {placeholder}
                  </div>
                }
              />
            }
            ErrorBoundary={LexicalErrorBoundary}
          />
        </div>
        <HistoryPlugin />
        {onChange && <OnChangePlugin onChange={onChange} />}
        <TableActionMenuPlugin anchor={anchor} />
        <TableHoverActionsPlugin anchor={anchor} />
        <TableCellResizerPlugin anchor={anchor} />
      </div>
    </LexicalComposer>
  );
}
