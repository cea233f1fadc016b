import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { act, render } from '@testing-library/react';
import { $getRoot, $getSelection, $isRangeSelection, BLUR_COMMAND, type LexicalEditor } from 'lexical';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import BlankEditorImpl from './BlankEditorImpl.tsx';
import { exportEditorHtml } from './html.ts';
import RichTextEditorImpl from './RichTextEditorImpl.tsx';

let editor: LexicalEditor;
function Grab() {
  [editor] = useLexicalComposerContext();
  return null;
}

function type(text: string) {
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

function backspace(count: number) {
  act(() => {
    editor.update(
      () => {
        const last = $getRoot().getAllTextNodes().at(-1);
        if (!last) return;
        const text = last.getTextContent().slice(0, -count);
        if (text === '') last.remove();
        else last.setTextContent(text);
      },
      { discrete: true },
    );
  });
}

const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const reported = (onChange: ReturnType<typeof vi.fn>) => onChange.mock.calls.map((call) => call[2] as string);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe.each([
  ['RichTextEditor', (props: Record<string, unknown>) => <RichTextEditorImpl {...props}><Grab /></RichTextEditorImpl>],
  ['BlankEditor', (props: Record<string, unknown>) => <BlankEditorImpl editorId="b0" {...props}><Grab /></BlankEditorImpl>],
])('%s change reports', (_, editorWith) => {
  it('loading "" reports nothing until a real edit, and an emptied editor counts as ""', () => {
    const onChange = vi.fn();
    render(editorWith({ defaultValue: '', onChange }));
    expect(exportEditorHtml(editor)).toBe('<p class="qm-mb-1"><br></p>');
    act(() => editor.update(() => $getRoot().selectEnd(), { discrete: true }));
    type('a');
    backspace(1);
    wait(1000);
    expect(onChange).not.toHaveBeenCalled();
    type('b');
    wait(300);
    expect(reported(onChange)).toEqual([expect.stringContaining('>b</span>')]);
    expect(onChange.mock.calls[0][1]).toBe(editor);
  });

  it('reports one change 300 ms after a burst of typing, and nothing for HTML already reported', () => {
    const onChange = vi.fn();
    render(editorWith({ defaultValue: '<p>Dear</p>', onChange }));
    for (const letter of [' s', 'i', 'r']) {
      type(letter);
      wait(200);
    }
    expect(onChange).not.toHaveBeenCalled();
    wait(99);
    expect(onChange).not.toHaveBeenCalled();
    wait(1);
    expect(reported(onChange)).toEqual([expect.stringContaining('Dear sir')]);
    type('!');
    backspace(1);
    wait(300);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('sends the last edits at once when the editor goes away or loses focus', () => {
    const onChange = vi.fn();
    const { unmount } = render(editorWith({ onChange }));
    type('first');
    act(() => void editor.dispatchCommand(BLUR_COMMAND, new FocusEvent('blur')));
    expect(reported(onChange)).toEqual([expect.stringContaining('first')]);
    type(' second');
    wait(100);
    unmount();
    expect(reported(onChange)).toEqual([expect.stringContaining('first'), expect.stringContaining('first second')]);
    wait(1000);
    expect(onChange).toHaveBeenCalledTimes(2);
  });

  it('an update that changes nothing after loading reports nothing, though the stored HTML is written differently', () => {
    // The editor writes a template's HTML its own way (classes, no trailing spaces); a plugin that
    // starts later and marks nodes dirty must not make that look like the student's answer.
    for (const defaultValue of ['<p>Where it goes: </p><p>Why: </p>', '<p>Dear</p>']) {
      const onChange = vi.fn();
      const { unmount } = render(editorWith({ defaultValue, onChange }));
      act(() => editor.update(() => $getRoot().getChildren().forEach((child) => child.markDirty()), { discrete: true }));
      wait(1000);
      expect(onChange).not.toHaveBeenCalled();
      unmount();
      expect(onChange).not.toHaveBeenCalled();
    }
  });

  it('loads the first HTML it is given once; later values never replace what was loaded or typed', () => {
    const onChange = vi.fn();
    const { rerender } = render(editorWith({ defaultValue: '', onChange }));
    rerender(editorWith({ defaultValue: '<p>Template</p>', onChange }));
    expect(exportEditorHtml(editor)).toContain('Template');
    rerender(editorWith({ defaultValue: '<p>Other</p>', onChange }));
    expect(exportEditorHtml(editor)).toContain('Template');
    wait(1000);
    expect(onChange).not.toHaveBeenCalled();

    const typedFirst = vi.fn();
    const second = render(editorWith({ onChange: typedFirst }));
    type('mine');
    second.rerender(editorWith({ defaultValue: '<p>Late template</p>', onChange: typedFirst }));
    expect(exportEditorHtml(editor)).toContain('mine');
    expect(exportEditorHtml(editor)).not.toContain('Late template');
  });
});
