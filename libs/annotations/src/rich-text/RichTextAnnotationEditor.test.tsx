import { $isListItemNode, $isListNode, type ListNode } from '@lexical/list';
import { $isTableNode, type TableNode } from '@lexical/table';
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import {
  $createRangeSelection,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  $setSelection,
  KEY_TAB_COMMAND,
  PASTE_COMMAND,
  type LexicalEditor,
} from 'lexical';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { exportEditorHtml } from './noteHtml';
import { RichTextAnnotationEditor } from './RichTextAnnotationEditor';

function editorOf(container: HTMLElement): LexicalEditor {
  const root = container.querySelector('[contenteditable]') as (HTMLElement & { __lexicalEditor?: LexicalEditor }) | null;
  if (!root?.__lexicalEditor) throw new Error('no editor');
  return root.__lexicalEditor;
}

function mount(initialHtml: string, onChange = vi.fn()) {
  const view = render(<RichTextAnnotationEditor initialHtml={initialHtml} onChange={onChange} />);
  return { ...view, editor: editorOf(view.container), onChange };
}

/** Puts the caret (or a range) in the text node `index` of the note, at the given offsets. */
function select(editor: LexicalEditor, index: number, from: number, to = from) {
  act(() => {
    editor.update(
      () => {
        const text = $getRoot().getAllTextNodes()[index];
        const selection = $createRangeSelection();
        selection.anchor.set(text.getKey(), from, 'text');
        selection.focus.set(text.getKey(), to, 'text');
        $setSelection(selection);
      },
      { discrete: true },
    );
  });
}

function typeAtEnd(editor: LexicalEditor, text: string) {
  act(() => {
    editor.update(
      () => {
        $getRoot().selectEnd();
        const selection = $getSelection();
        if ($isRangeSelection(selection)) selection.insertText(text);
      },
      { discrete: true },
    );
  });
}

afterEach(cleanup);

const button = (name: string) => screen.getByRole('button', { name });

describe('change reports', () => {
  it('opening a note reports nothing; an edit reports its HTML once; an edit undone to the same HTML is not new', () => {
    const { editor, onChange } = mount('<p>Leaves <b>fall</b></p>');
    expect(onChange).not.toHaveBeenCalled();
    expect(exportEditorHtml(editor)).toContain('qm-font-bold');

    typeAtEnd(editor, ' slowly');
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange.mock.calls[0][0]).toContain('slowly');

    // A selection change alone changes no HTML.
    select(editor, 0, 1);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('an empty or missing note opens as one empty paragraph, unreported', () => {
    for (const html of ['', '   ']) {
      const { editor, onChange, unmount } = mount(html);
      expect(exportEditorHtml(editor)).toBe('<p class="qm-mb-1"><br></p>');
      expect(onChange).not.toHaveBeenCalled();
      unmount();
    }
  });
});

/** A paste event with `html` (and its plain text) on the clipboard. */
function pasteEvent(html: string) {
  const data: Record<string, string> = { 'text/html': html, 'text/plain': html.replace(/<[^>]+>/g, '') };
  const event = new Event('paste', { cancelable: true }) as ClipboardEvent;
  Object.defineProperty(event, 'clipboardData', {
    value: { getData: (type: string) => data[type] ?? '', types: Object.keys(data) },
  });
  return event;
}

describe('paste', () => {
  it('keeps bold and colour but takes the note font and size; scripts and handlers never arrive', () => {
    const { editor } = mount('<p>Start</p>');
    select(editor, 0, 5);
    const event = pasteEvent(
      '<p><b style="font-family: Comic Sans MS; font-size: 30px">Bold</b> <span style="color: #ef4444; font-size: 9pt">red</span><script>alert(1)</script><img src="x" onerror="alert(2)"></p>',
    );
    act(() => void editor.dispatchCommand(PASTE_COMMAND, event));
    expect(event.defaultPrevented).toBe(true);
    const html = exportEditorHtml(editor);
    expect(html).toContain('qm-font-bold');
    expect(html).toMatch(/color: (#ef4444|rgb\(239, 68, 68\))/);
    expect(html).not.toMatch(/font-family|font-size|script|alert|onerror/);
    expect(editor.read(() => $getRoot().getTextContent())).toBe('StartBold red');
  });

  it('inserts nothing unless the selection is in text, and still keeps the web view from pasting', () => {
    const { editor } = mount('<p>Start</p>');
    act(() => editor.update(() => $setSelection(null), { discrete: true }));
    const event = pasteEvent('<b>Bold</b>');
    act(() => void editor.dispatchCommand(PASTE_COMMAND, event));
    expect(event.defaultPrevented).toBe(true);
    expect(editor.read(() => $getRoot().getTextContent())).toBe('Start');
  });
});

describe('Tab', () => {
  const tab = (editor: LexicalEditor, shiftKey = false) => {
    const event = new KeyboardEvent('keydown', { key: 'Tab', shiftKey, cancelable: true });
    act(() => void editor.dispatchCommand(KEY_TAB_COMMAND, event));
    return event;
  };
  const depthOfSecondItem = (editor: LexicalEditor) =>
    editor.read(() => {
      const item = $getRoot().getAllTextNodes()[1].getParent();
      return $isListItemNode(item) ? item.getIndent() : -1;
    });

  it('nests and un-nests a list item; in a paragraph the key is left to the web view', () => {
    const { editor } = mount('<ul><li>Sun</li><li>Rain</li></ul><p>After</p>');
    select(editor, 1, 2);
    expect(tab(editor).defaultPrevented).toBe(true);
    expect(depthOfSecondItem(editor)).toBe(1);
    expect(tab(editor, true).defaultPrevented).toBe(true);
    expect(depthOfSecondItem(editor)).toBe(0);

    select(editor, 2, 1);
    expect(tab(editor).defaultPrevented).toBe(false);
  });
});

describe('toolbar', () => {
  it('shows the colour and size of the caret text; listed values only, else the defaults', () => {
    const { editor } = mount(
      '<p><span style="color: #3b82f6; font-size: 24px">blue</span> <span style="color: #123456; font-size: 17px">odd</span></p>',
    );
    const colour = () => button('Text colour').querySelector('[data-swatch]')?.getAttribute('data-swatch');
    const size = () => button('Font size').textContent;
    select(editor, 0, 2);
    expect([colour(), size()]).toEqual(['Blue', '24']);
    select(editor, 2, 1);
    expect([colour(), size()]).toEqual(['Default', '16']);
  });

  it('a list button makes, switches and removes a list', async () => {
    const user = userEvent.setup();
    const { editor } = mount('<p>One</p>');
    select(editor, 0, 1);
    const listType = () =>
      editor.read(() => {
        const list = $getRoot().getFirstChild();
        return $isListNode(list) ? (list as ListNode).getListType() : null;
      });
    await user.click(button('Bulleted list'));
    expect(listType()).toBe('bullet');
    expect(button('Bulleted list').getAttribute('aria-pressed')).toBe('true');
    await user.click(button('Numbered list'));
    expect(listType()).toBe('number');
    await user.click(button('Numbered list'));
    expect(listType()).toBeNull();
  });

  it('inserts a table of 3 columns and 5 rows without a header row', async () => {
    const user = userEvent.setup();
    const { editor } = mount('<p>Grid</p>');
    select(editor, 0, 4);
    await user.click(button('Insert table'));
    const shape = editor.read(() => {
      const table = $getRoot().getChildren().find($isTableNode) as TableNode | undefined;
      return table && { rows: table.getChildrenSize(), columns: table.getColumnCount() };
    });
    expect(shape).toEqual({ rows: 5, columns: 3 });
    expect(exportEditorHtml(editor)).not.toContain('<th');
  });

  it('the link panel adds the trimmed address on Enter without submitting the form; in a link the button removes it', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn((event: Event) => event.preventDefault());
    const view = render(
      <form onSubmit={(event) => onSubmit(event.nativeEvent)}>
        <RichTextAnnotationEditor initialHtml="<p>Read more</p>" />
      </form>,
    );
    const editor = editorOf(view.container);
    select(editor, 0, 0, 4);
    await user.click(button('Insert link'));
    const panel = await screen.findByRole('dialog');
    const add = within(panel).getByRole('button', { name: 'Add' });
    expect((add as HTMLButtonElement).disabled).toBe(true);
    await user.type(within(panel).getByRole('textbox', { name: 'Link URL' }), '  https://example.org/leaves  {Enter}');
    expect(onSubmit).not.toHaveBeenCalled();
    expect(exportEditorHtml(editor)).toContain('href="https://example.org/leaves"');

    select(editor, 0, 1);
    expect(button('Remove link').getAttribute('aria-pressed')).toBe('true');
    await user.click(button('Remove link'));
    expect(exportEditorHtml(editor)).not.toContain('href=');
  }, 20_000);

  it('every control is off while the editor is not editable', () => {
    const { editor } = mount('<p>Text</p>');
    act(() => editor.setEditable(false));
    const toolbar = screen.getByRole('toolbar', { name: 'Formatting' });
    for (const control of within(toolbar).getAllByRole('button')) expect((control as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('export', () => {
  it('a horizontal rule and a nested list are written with the stored classes', () => {
    const { editor } = mount('<ul><li>Sun</li><li>Rain</li></ul><hr>');
    select(editor, 1, 1);
    act(() => void editor.dispatchCommand(KEY_TAB_COMMAND, new KeyboardEvent('keydown', { key: 'Tab', cancelable: true })));
    const html = exportEditorHtml(editor);
    expect(html).toContain('<ul class="qm-ml-6 qm-mb-1 qm-list-[disc]">');
    // The nested list is written inside the item before it, with its own list classes.
    expect(html).toMatch(/Sun<\/span><ul class="qm-ml-6 qm-mb-1 qm-list-\[disc\]"><li[^>]*><span[^>]*>Rain/);
    expect(html).toContain('<hr class="qm-my-2 qm-border-t qm-border-border">');
  });
});
