import { AutoLinkPlugin } from '@lexical/react/LexicalAutoLinkPlugin';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { ContentEditable } from '@lexical/react/LexicalContentEditable';
import { LexicalErrorBoundary } from '@lexical/react/LexicalErrorBoundary';
import { RichTextPlugin } from '@lexical/react/LexicalRichTextPlugin';
import { cn } from '@quillmere/ui';
import { BLUR_COMMAND, COMMAND_PRIORITY_LOW, FOCUS_COMMAND, mergeRegister } from 'lexical';
import { useEffect, useRef } from 'react';
import { urlMatcher } from './autoLink.ts';
import { EditorFrame, type EditorBaseProps } from './EditorFrame.tsx';
import { ListTabPlugin } from '@quillmere/annotations';
import { NoCopyPastePlugin } from './plugins/EditorBehaviourPlugins.tsx';
import { ToolbarControls } from './toolbar/ToolbarControls.tsx';

export interface RichTextEditorProps extends EditorBaseProps {
  onFocus?: () => void;
  onBlur?: () => void;
  /** Swallows copy, cut and paste in the editor. */
  disableCopyPaste?: boolean;
  /** When given, the toolbar offers to reset the answer to its template. */
  onReset?: () => void;
}

export const DEFAULT_PLACEHOLDER = 'Enter text...';

const MATCHERS = [urlMatcher];

/** Calls `onFocus` and `onBlur` as the editor gains and loses focus. */
function FocusReportPlugin({ onFocus, onBlur }: { onFocus?: () => void; onBlur?: () => void }) {
  const [editor] = useLexicalComposerContext();
  const handlers = useRef({ onFocus, onBlur });
  handlers.current = { onFocus, onBlur };
  useEffect(
    () =>
      mergeRegister(
        editor.registerCommand(
          FOCUS_COMMAND,
          () => {
            handlers.current.onFocus?.();
            return false;
          },
          COMMAND_PRIORITY_LOW,
        ),
        editor.registerCommand(
          BLUR_COMMAND,
          () => {
            handlers.current.onBlur?.();
            return false;
          },
          COMMAND_PRIORITY_LOW,
        ),
      ),
    [editor],
  );
  return null;
}

export function EditorToolbar({ onReset }: { onReset?: () => void }) {
  const [editor] = useLexicalComposerContext();
  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      className="qm-flex qm-flex-wrap qm-items-center qm-gap-y-1 qm-rounded-t-md qm-border-b qm-border-border qm-bg-muted/50 qm-px-1.5 qm-py-1"
    >
      <ToolbarControls editor={editor} withTable onReset={onReset} />
    </div>
  );
}

/** The assessment rich-text editor with its toolbar. */
export default function RichTextEditorImpl({
  defaultValue,
  onChange,
  onBlur,
  onFocus,
  placeholder = DEFAULT_PLACEHOLDER,
  readOnly = false,
  className,
  namespace = 'RichTextEditor',
  disabled = false,
  disableCopyPaste = false,
  debounceMs = 300,
  onReset,
  children,
}: RichTextEditorProps) {
  return (
    <EditorFrame
      namespace={namespace}
      defaultValue={defaultValue}
      readOnly={readOnly}
      disabled={disabled}
      debounceMs={debounceMs}
      onChange={onChange}
      view={{ className, inline: false }}
      extra={children}
    >
      {(setAnchor) => (
        <div
          data-rich-text-editor=""
          className={cn(
            'quillmere-ui-reset qm-relative qm-rounded-md qm-border qm-border-input qm-bg-background qm-text-foreground qm-shadow-sm focus-within:qm-border-ring focus-within:qm-ring-1 focus-within:qm-ring-ring',
            disabled && 'qm-cursor-not-allowed qm-bg-muted/30',
            className,
          )}
        >
          <EditorToolbar onReset={onReset} />
          <div className="qm-relative" ref={setAnchor}>
            <RichTextPlugin
              contentEditable={
                <ContentEditable
                  className="qm-rich-content qm-min-h-[100px] qm-px-3 qm-py-2 qm-outline-none"
                  aria-label={placeholder}
                  aria-placeholder={placeholder}
                  placeholder={
                    <div className="qm-pointer-events-none qm-absolute qm-left-3 qm-top-2 qm-select-none qm-text-base qm-text-muted-foreground">
                      {placeholder}
                    </div>
                  }
                />
              }
              ErrorBoundary={LexicalErrorBoundary}
            />
          </div>
          <FocusReportPlugin onFocus={onFocus} onBlur={onBlur} />
          <ListTabPlugin keepFocus />
          <AutoLinkPlugin matchers={MATCHERS} />
          {disableCopyPaste && <NoCopyPastePlugin />}
          {children}
        </div>
      )}
    </EditorFrame>
  );
}
