import { act, cleanup, render } from '@testing-library/react';
import { $createTextNode, $getRoot, type ElementNode, type LexicalCommand, type TextNode, $getSelection, $isRangeSelection, FORMAT_TEXT_COMMAND, KEY_ENTER_COMMAND, KEY_ESCAPE_COMMAND, KEY_TAB_COMMAND, type LexicalEditor } from 'lexical';
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { typeAtEndOf } from '../testing';
import { TextBoxEditor, type TextBoxEditorHandle } from './TextBoxEditor';

afterEach(cleanup);

// The editor scrolls its caret into view; jsdom lays nothing out.
Range.prototype.getBoundingClientRect ??= () => new DOMRect();
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;

function setUp(initialHtml = '') {
  const calls = { onChange: vi.fn(), onTab: vi.fn(), onEnterOnEmptyLine: vi.fn(), onEscape: vi.fn(), onBlur: vi.fn() };
  const handle = createRef<TextBoxEditorHandle>();
  const view = render(<TextBoxEditor ref={handle} boxId="b1" initialHtml={initialHtml} style={{ fontSize: 16 }} {...calls} />);
  const root = view.container.querySelector('[contenteditable="true"]')!;
  const editor = (root as Element & { __lexicalEditor: LexicalEditor }).__lexicalEditor;
  const key = <T extends KeyboardEvent | null>(command: LexicalCommand<T>, init: KeyboardEventInit = {}) =>
    act(() => void editor.update(() => void editor.dispatchCommand(command, new KeyboardEvent('keydown', init) as T), { discrete: true }));
  const lastHtml = () => calls.onChange.mock.calls.at(-1)?.[0] as string | undefined;
  return { calls, handle, editor, root, key, lastHtml };
}

const paragraphs = (html: string | undefined) => [...new DOMParser().parseFromString(html ?? '', 'text/html').body.children].map((p) => p.textContent);

describe('the text box editor', () => {
  it('loads its text without reporting it, puts the caret at the end, and reports each change', () => {
    const { calls, editor, root, lastHtml } = setUp('<p>Name:</p>');
    expect(calls.onChange).not.toHaveBeenCalled();
    act(() => editor.update(() => $getRoot().selectStart(), { discrete: true }));
    expect(calls.onChange).not.toHaveBeenCalled();
    act(() => typeAtEndOf(root, ' Ada'));
    expect(paragraphs(lastHtml())).toEqual(['Name: Ada']);
  });

  it('starts the next box on Enter on an empty last line, once the line is gone; other Enters type new lines', () => {
    const empty = setUp();
    empty.key(KEY_ENTER_COMMAND, { key: 'Enter' });
    expect(empty.calls.onEnterOnEmptyLine).not.toHaveBeenCalled();
    expect(paragraphs(empty.lastHtml())).toEqual(['', '']);
    // Shift+Enter types a line break, even on an empty line.
    empty.key(KEY_ENTER_COMMAND, { key: 'Enter', shiftKey: true });
    expect(empty.calls.onEnterOnEmptyLine).not.toHaveBeenCalled();
    cleanup();

    const { calls, editor, key, lastHtml } = setUp('<p>Class 9</p>');
    // Enter at the end of a line (Lexical's own) makes an empty line; the next one there starts a box.
    act(() =>
      editor.update(
        () => {
          const selection = $getSelection();
          if ($isRangeSelection(selection)) selection.insertParagraph();
        },
        { discrete: true },
      ),
    );
    expect(paragraphs(lastHtml())).toEqual(['Class 9', '']);
    key(KEY_ENTER_COMMAND, { key: 'Enter' });
    expect(calls.onEnterOnEmptyLine).toHaveBeenCalledTimes(1);
    expect(paragraphs(lastHtml())).toEqual(['Class 9']);
    expect(calls.onChange.mock.invocationCallOrder.at(-1)).toBeLessThan(calls.onEnterOnEmptyLine.mock.invocationCallOrder[0]!);
  });

  it('hands Tab, Shift+Tab and Escape to the page', () => {
    const { calls, key } = setUp('<p>x</p>');
    key(KEY_TAB_COMMAND, { key: 'Tab' });
    key(KEY_TAB_COMMAND, { key: 'Tab', shiftKey: true });
    key(KEY_ESCAPE_COMMAND, { key: 'Escape' });
    expect(calls.onTab.mock.calls).toEqual([[false], [true]]);
    expect(calls.onEscape).toHaveBeenCalledTimes(1);
  });

  it('keeps bold and italic but never underline, strikethrough, code or a colour of its own', () => {
    const { editor, handle, lastHtml } = setUp('<p>word</p>');
    // The browser's selection is read at each command; jsdom's is not the editor's, so the word
    // is selected in the same update as the commands.
    const onWord = (run: () => void) =>
      act(() =>
        editor.update(
          () => {
            ($getRoot().getFirstDescendant() as TextNode).select(0, 4);
            run();
          },
          { discrete: true },
        ),
      );
    onWord(() => {
      editor.dispatchCommand(FORMAT_TEXT_COMMAND, 'underline');
      editor.dispatchCommand(FORMAT_TEXT_COMMAND, 'code');
      handle.current!.bold();
    });
    expect(lastHtml()).toMatch(/<b>|<strong/);
    expect(lastHtml()).not.toMatch(/<u>|<code|underline/);
    // Text that arrives styled (a paste, older HTML) loses the style and the formats the box drops.
    act(() =>
      editor.update(
        () => {
          const styled = $createTextNode(' pasted').setStyle('color: red').toggleFormat('strikethrough');
          ($getRoot().getFirstChildOrThrow() as ElementNode).append(styled);
        },
        { discrete: true },
      ),
    );
    expect(lastHtml()).toContain('pasted');
    expect(lastHtml()).not.toMatch(/color|line-through|<s>/);
    onWord(() => handle.current!.toggleList());
    expect(lastHtml()).toContain('<ul');
    onWord(() => handle.current!.toggleList());
    expect(lastHtml()).not.toContain('<ul');
  });
});
