import { $generateNodesFromDOM } from '@lexical/html';
import { $isListNode, INSERT_UNORDERED_LIST_COMMAND, REMOVE_LIST_COMMAND } from '@lexical/list';
import { LexicalComposer, type InitialConfigType } from '@lexical/react/LexicalComposer';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { ContentEditable } from '@lexical/react/LexicalContentEditable';
import { LexicalErrorBoundary } from '@lexical/react/LexicalErrorBoundary';
import { HistoryPlugin } from '@lexical/react/LexicalHistoryPlugin';
import { ListPlugin } from '@lexical/react/LexicalListPlugin';
import { RichTextPlugin } from '@lexical/react/LexicalRichTextPlugin';
import { $findMatchingParent, mergeRegister } from '@lexical/utils';
import {
  $createParagraphNode,
  $getRoot,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  COMMAND_PRIORITY_HIGH,
  FORMAT_TEXT_COMMAND,
  HISTORY_MERGE_TAG,
  KEY_ENTER_COMMAND,
  KEY_ESCAPE_COMMAND,
  KEY_TAB_COMMAND,
  type LexicalEditor,
  type TextFormatType,
} from 'lexical';
import { forwardRef, useEffect, useImperativeHandle, useRef, useState, type CSSProperties, type FocusEvent } from 'react';
import { sanitizeTextBoxHtml } from '../sanitize';
import { TEXT_BOX_CONTENT_CLASS } from '../viewers/OverlayTextViewer';
import { $appendAsBlocks } from './blocks';
import { ExtendedTextNode } from './ExtendedTextNode';
import { exportEditorHtml } from './noteHtml';
import { nodes } from './nodes';
import { parseCleanHtml, registerHtmlPaste } from './pasteHtml';

/** What a text box keeps: its viewer shows bold, italic and lists, and the box's one colour. */
const KEPT_FORMATS: ReadonlySet<TextFormatType> = new Set(['bold', 'italic']);
const ALL_FORMATS: readonly TextFormatType[] = ['bold', 'italic', 'underline', 'strikethrough', 'code', 'subscript', 'superscript', 'highlight', 'lowercase', 'uppercase', 'capitalize'];

export interface TextBoxEditorHandle {
  bold(): void;
  italic(): void;
  /** Takes the list away when the caret is in one, else starts a bulleted list. */
  toggleList(): void;
  /** The content element, for measuring the text's height. */
  root: HTMLElement | null;
}

export interface TextBoxEditorProps {
  initialHtml: string;
  /** The box's font, colour and wrapping. */
  style: CSSProperties;
  /** After each change of the text (not the first load, not a caret move). */
  onChange(html: string): void;
  /** Tab (`back` false) or Shift+Tab (`back` true). */
  onTab(back: boolean): void;
  /** Enter on an empty last line below another: the empty line is gone and reported first. */
  onEnterOnEmptyLine(): void;
  onEscape(): void;
  onBlur(event: FocusEvent<HTMLElement>): void;
  boxId: string;
  placeholder?: string;
}

function reportError(error: Error): void {
  // The editor keeps running; the error is for whoever reads the console.
  console.error('[text box]', error);
}

/** A text box's stored HTML into the editor, cleaned as the box's viewer cleans it. */
function $loadBoxHtml(editor: LexicalEditor, html: string): void {
  const root = $getRoot();
  root.clear();
  const clean = sanitizeTextBoxHtml(html);
  if (clean.trim() !== '') $appendAsBlocks($generateNodesFromDOM(editor, parseCleanHtml(clean, { dropFonts: true })));
  if (root.isEmpty()) root.append($createParagraphNode());
}

/** Enter on an empty last paragraph that has another above it, with a collapsed caret. */
function $onEmptyLastLine(): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return false;
  const root = $getRoot();
  const last = root.getLastChild();
  const block = selection.anchor.getNode().getTopLevelElement();
  return !!last && block === last && $isParagraphNode(last) && last.getTextContent() === '' && root.getChildrenSize() > 1;
}

interface Callbacks {
  onChange(html: string): void;
  onTab(back: boolean): void;
  onEnterOnEmptyLine(): void;
  onEscape(): void;
}

function registerTextBox(editor: LexicalEditor, initialHtml: string, callbacks: { current: Callbacks }): () => void {
  editor.update(
    () => {
      $loadBoxHtml(editor, initialHtml);
      $getRoot().selectEnd();
    },
    { tag: HISTORY_MERGE_TAG, discrete: true },
  );
  let last = exportEditorHtml(editor);
  return mergeRegister(
    editor.registerUpdateListener(({ dirtyElements, dirtyLeaves }) => {
      if (dirtyElements.size === 0 && dirtyLeaves.size === 0) return;
      const html = exportEditorHtml(editor);
      if (html === last) return;
      last = html;
      callbacks.current.onChange(html);
    }),
    // Text takes the box's font and colour: what the viewer would drop is never kept, typed or pasted.
    editor.registerNodeTransform(ExtendedTextNode, (node) => {
      if (node.getStyle() !== '') node.setStyle('');
      for (const format of ALL_FORMATS) if (!KEPT_FORMATS.has(format) && node.hasFormat(format)) node.toggleFormat(format);
    }),
    editor.registerCommand(FORMAT_TEXT_COMMAND, (format) => !KEPT_FORMATS.has(format), COMMAND_PRIORITY_HIGH),
    registerHtmlPaste(editor, (html) => $generateNodesFromDOM(editor, parseCleanHtml(sanitizeTextBoxHtml(html), { dropFonts: true })), { textOnly: true }),
    editor.registerCommand(
      KEY_TAB_COMMAND,
      (event) => {
        event.preventDefault();
        callbacks.current.onTab(event.shiftKey);
        return true;
      },
      COMMAND_PRIORITY_HIGH,
    ),
    editor.registerCommand(
      KEY_ESCAPE_COMMAND,
      (event) => {
        event.preventDefault();
        event.stopPropagation();
        callbacks.current.onEscape();
        return true;
      },
      COMMAND_PRIORITY_HIGH,
    ),
    editor.registerCommand(
      KEY_ENTER_COMMAND,
      (event) => {
        if (event?.shiftKey || !$onEmptyLastLine()) return false;
        event?.preventDefault();
        $getRoot().getLastChild()?.remove();
        $getRoot().selectEnd();
        // Once the change without the empty line is reported, the next box starts.
        editor.update(() => {}, { onUpdate: () => callbacks.current.onEnterOnEmptyLine() });
        return true;
      },
      COMMAND_PRIORITY_HIGH,
    ),
  );
}

function TextBoxPlugin({ initialHtml, callbacks, editorRef }: { initialHtml: string; callbacks: { current: Callbacks }; editorRef: { current: LexicalEditor | null } }) {
  const [editor] = useLexicalComposerContext();
  const html = useRef(initialHtml);
  editorRef.current = editor;
  useEffect(() => {
    const stop = registerTextBox(editor, html.current, callbacks);
    editor.focus(undefined, { defaultSelection: 'rootEnd' });
    return stop;
  }, [editor, callbacks]);
  return null;
}

/**
 * The editor of a text box on the page, laid out exactly as the box's viewer lays it out: bold,
 * italic and bulleted lists, the box's own colour and font. Tab, Shift+Tab, Escape and Enter on
 * an empty last line are the page's (they finish the box or start the next one).
 */
export const TextBoxEditor = forwardRef<TextBoxEditorHandle, TextBoxEditorProps>(function TextBoxEditor(
  { initialHtml, style, onChange, onTab, onEnterOnEmptyLine, onEscape, onBlur, boxId, placeholder = 'Enter text' },
  ref,
) {
  const [config] = useState<InitialConfigType>(() => ({ namespace: 'ReaderTextBox', nodes: [...nodes], theme: {}, onError: reportError }));
  const callbacks = useRef<Callbacks>({ onChange, onTab, onEnterOnEmptyLine, onEscape });
  callbacks.current = { onChange, onTab, onEnterOnEmptyLine, onEscape };
  const editorRef = useRef<LexicalEditor | null>(null);

  useImperativeHandle(
    ref,
    () => ({
      bold: () => editorRef.current?.dispatchCommand(FORMAT_TEXT_COMMAND, 'bold'),
      italic: () => editorRef.current?.dispatchCommand(FORMAT_TEXT_COMMAND, 'italic'),
      toggleList: () => {
        const editor = editorRef.current;
        if (!editor) return;
        const inList = editor.read(() => {
          const selection = $getSelection();
          return $isRangeSelection(selection) && !!$findMatchingParent(selection.anchor.getNode(), $isListNode);
        });
        editor.dispatchCommand(inList ? REMOVE_LIST_COMMAND : INSERT_UNORDERED_LIST_COMMAND, undefined);
      },
      get root() {
        return editorRef.current?.getRootElement() ?? null;
      },
    }),
    [],
  );

  return (
    <LexicalComposer initialConfig={config}>
      <div className="qm-relative" data-text-box-editor={boxId}>
        <RichTextPlugin
          contentEditable={
            <ContentEditable
              className={TEXT_BOX_CONTENT_CLASS}
              style={{ outline: 'none', minHeight: 24, ...style }}
              aria-label="Text box"
              aria-placeholder={placeholder}
              onBlur={onBlur}
              placeholder={
                <div aria-hidden className="qm-pointer-events-none qm-absolute qm-left-0 qm-top-0 qm-select-none" style={{ ...style, opacity: 0.5 }}>
                  {placeholder}
                </div>
              }
            />
          }
          ErrorBoundary={LexicalErrorBoundary}
        />
        <HistoryPlugin />
        <ListPlugin />
        <TextBoxPlugin initialHtml={initialHtml} callbacks={callbacks} editorRef={editorRef} />
      </div>
    </LexicalComposer>
  );
});
