import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { LexicalErrorBoundary } from '@lexical/react/LexicalErrorBoundary';
import { RichTextPlugin } from '@lexical/react/LexicalRichTextPlugin';
import { cn } from '@quillmere/ui';
import { $setSelection, BLUR_COMMAND, COMMAND_PRIORITY_LOW, FOCUS_COMMAND, mergeRegister } from 'lexical';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { EditorFrame, type EditorBaseProps } from './EditorFrame.tsx';
import { ListTabPlugin } from '@quillmere/annotations';
import { isInSharedToolbar, useOptionalSharedEditor, useSharedEditor } from './SharedEditorContext.tsx';
import { ToolbarControls } from './toolbar/ToolbarControls.tsx';

export interface BlankEditorProps extends EditorBaseProps {
  /** Identifies the blank to the shared toolbar and to `onFocus`. */
  editorId: string;
  onFocus?: (editorId: string) => void;
  onBlur?: () => void;
}

/**
 * Makes the blank the shared toolbar's editor while it has focus. Focus moving into the
 * toolbar (or its pop-ups) keeps it so; focus moving anywhere else clears its selection and
 * leaves the toolbar without an editor.
 */
function BlankFocusPlugin({ editorId, onFocus, onBlur }: Pick<BlankEditorProps, 'editorId' | 'onFocus' | 'onBlur'>) {
  const [editor] = useLexicalComposerContext();
  const shared = useOptionalSharedEditor();
  const latest = useRef({ shared, editorId, onFocus, onBlur });
  latest.current = { shared, editorId, onFocus, onBlur };

  useEffect(
    () =>
      mergeRegister(
        editor.registerCommand(
          FOCUS_COMMAND,
          () => {
            const { shared: group, editorId: id, onFocus: focused } = latest.current;
            group?.setActiveEditor(editor, id);
            focused?.(id);
            return false;
          },
          COMMAND_PRIORITY_LOW,
        ),
        editor.registerCommand(
          BLUR_COMMAND,
          (event) => {
            const { shared: group, onBlur: blurred } = latest.current;
            if (!isInSharedToolbar(event.relatedTarget)) {
              editor.update(() => $setSelection(null));
              if (group?.activeEditor === editor) group.setActiveEditor(null);
            }
            blurred?.();
            return false;
          },
          COMMAND_PRIORITY_LOW,
        ),
        () => {
          const { shared: group } = latest.current;
          if (group?.activeEditor === editor) group.setActiveEditor(null);
        },
      ),
    [editor],
  );
  return null;
}

/**
 * The blank's editable box. A span rather than the usual block, because a blank sits inside a
 * paragraph of the question's text.
 */
function InlineContentEditable({ className, label }: { className: string; label: string }) {
  const [editor] = useLexicalComposerContext();
  const [editable, setEditable] = useState(() => editor.isEditable());
  useLayoutEffect(() => {
    setEditable(editor.isEditable());
    return editor.registerEditableListener(setEditable);
  }, [editor]);
  const attach = useCallback((element: HTMLElement | null) => editor.setRootElement(element), [editor]);
  return (
    <span
      ref={attach}
      role="textbox"
      aria-label={label}
      aria-multiline
      aria-readonly={!editable}
      contentEditable={editable}
      suppressContentEditableWarning
      spellCheck
      className={className}
    />
  );
}

/** The small editor of a typed blank inside a line of text; its toolbar is shared. */
export default function BlankEditorImpl({
  editorId,
  defaultValue,
  onChange,
  onFocus,
  onBlur,
  placeholder = 'Enter text...',
  readOnly = false,
  className,
  namespace = `BlankEditor-${editorId}`,
  disabled = false,
  debounceMs = 300,
  children,
}: BlankEditorProps) {
  return (
    <EditorFrame
      namespace={namespace}
      defaultValue={defaultValue}
      readOnly={readOnly}
      disabled={disabled}
      debounceMs={debounceMs}
      onChange={onChange}
      view={{ className, inline: true }}
      extra={children}
    >
      {(setAnchor) => (
        <span
          ref={setAnchor}
          data-blank-editor={editorId}
          className={cn(
            'quillmere-ui-reset qm-relative qm-inline-block qm-min-w-[11rem] qm-max-w-full qm-rounded qm-border qm-border-input qm-bg-background qm-text-left qm-align-baseline qm-leading-normal qm-text-foreground focus-within:qm-border-ring focus-within:qm-ring-1 focus-within:qm-ring-ring [&_p]:qm-mb-0',
            disabled && 'qm-cursor-not-allowed qm-bg-muted/30',
            className,
          )}
        >
          <RichTextPlugin
            contentEditable={
              <InlineContentEditable className="qm-rich-content qm-block qm-min-h-[1.75rem] qm-px-2 qm-py-0.5 qm-outline-none" label={placeholder} />
            }
            placeholder={
              <span className="qm-pointer-events-none qm-absolute qm-left-2 qm-top-0.5 qm-select-none qm-whitespace-nowrap qm-text-base qm-text-muted-foreground">
                {placeholder}
              </span>
            }
            ErrorBoundary={LexicalErrorBoundary}
          />
          <BlankFocusPlugin editorId={editorId} onFocus={onFocus} onBlur={onBlur} />
          <ListTabPlugin keepFocus={false} />
          {children}
        </span>
      )}
    </EditorFrame>
  );
}

const SHARED_POPUP_PROPS = { 'data-shared-toolbar': 'true' };

/**
 * One toolbar for a group of blank editors: every control acts on the blank that has focus.
 * Focus leaving the toolbar for anywhere but that blank leaves it without an editor.
 */
export function SharedToolbarImpl({ className, style }: { className?: string; style?: CSSProperties }) {
  const { activeEditor, setActiveEditor } = useSharedEditor();
  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      data-shared-toolbar="true"
      style={style}
      className={cn(
        'quillmere-ui-reset qm-flex qm-flex-wrap qm-items-center qm-gap-y-1 qm-rounded-md qm-border qm-border-border qm-bg-muted/50 qm-px-1.5 qm-py-1 qm-text-foreground',
        className,
      )}
      onBlur={(event) => {
        const next = event.relatedTarget;
        if (!activeEditor || isInSharedToolbar(next)) return;
        const root = activeEditor.getRootElement();
        if (next instanceof Node && root?.contains(next)) return;
        activeEditor.update(() => $setSelection(null));
        setActiveEditor(null);
      }}
    >
      <ToolbarControls editor={activeEditor} popupProps={SHARED_POPUP_PROPS} />
    </div>
  );
}
