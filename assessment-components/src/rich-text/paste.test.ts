import { $getRoot, COMMAND_PRIORITY_LOW, PASTE_COMMAND, type LexicalEditor } from 'lexical';
import { describe, expect, it } from 'vitest';
import { makeEditor } from '../test/headlessEditor.ts';
import { exportEditorHtml, loadHtmlIntoEditor } from './html.ts';
import { registerHtmlPaste } from '@quillmere/annotations';
import { $nodesFromPastedHtml } from './paste.ts';

/** A paste event as the web view hands it over, carrying the given clipboard types. */
function pasteEvent(data: Record<string, string>): ClipboardEvent {
  const event = new Event('paste', { cancelable: true }) as ClipboardEvent;
  Object.defineProperty(event, 'clipboardData', { value: { getData: (type: string) => data[type] ?? '', types: Object.keys(data) } });
  return event;
}

function editorWithText(): LexicalEditor {
  const editor = makeEditor();
  registerHtmlPaste(editor, (html) => $nodesFromPastedHtml(editor, html));
  loadHtmlIntoEditor(editor, '<p>Start </p>');
  editor.update(() => $getRoot().selectEnd(), { discrete: true });
  return editor;
}

function paste(editor: LexicalEditor, data: Record<string, string>): { handled: boolean; html: string } {
  let handled = false;
  editor.update(
    () => {
      handled = editor.dispatchCommand(PASTE_COMMAND, pasteEvent(data));
    },
    { discrete: true },
  );
  return { handled, html: exportEditorHtml(editor) };
}

describe('pasting HTML', () => {
  it('keeps the colour of pasted text and drops its font family and size', () => {
    const { handled, html } = paste(editorWithText(), {
      'text/html': '<span style="font-family: Comic Sans MS; color: rgb(59, 130, 246); font-size: 30px">blue words</span>',
    });
    expect(handled).toBe(true);
    expect(html).toContain('blue words');
    expect(html).toContain('color: rgb(59, 130, 246)');
    expect(html).not.toMatch(/font-family|font-size/);
  });

  it.each([
    ['a script', '<p>safe</p><script>window.__pasted = 1</script>'],
    ['event handlers', '<p onclick="window.__pasted = 1"><img src="x" onerror="window.__pasted = 1">safe</p>'],
    ['a script address', '<p><a href="javascript:window.__pasted=1">safe</a></p>'],
    ['foreign classes and layout styles', '<p class="MsoNormal" style="position: fixed; margin: 40px">safe</p>'],
  ])('cleans %s away and the editor goes on working', (_, pasted) => {
    const editor = editorWithText();
    const { handled, html } = paste(editor, { 'text/html': pasted });
    expect(handled).toBe(true);
    expect(html).toContain('safe');
    expect(html).not.toMatch(/script|onclick|onerror|javascript|MsoNormal|position|margin/);
    expect((window as { __pasted?: number }).__pasted).toBeUndefined();
    // Still editable: a later paste lands too.
    expect(paste(editor, { 'text/html': '<b>more</b>' }).html).toContain('more');
  });

  it('keeps pasted structure: a list pasted into a paragraph stays a list', () => {
    const { html } = paste(editorWithText(), { 'text/html': '<ol class="qm-list-[lower-alpha]"><li>one</li><li>two</li></ol>' });
    expect(html).toMatch(/<ol[^>]*qm-list-\[lower-alpha\]/);
  });

  it('leaves a paste without HTML to the default handling', () => {
    const editor = editorWithText();
    const reachedDefault: string[] = [];
    editor.registerCommand(
      PASTE_COMMAND,
      (event) => {
        reachedDefault.push((event as ClipboardEvent).clipboardData?.getData('text/plain') ?? '');
        return true;
      },
      COMMAND_PRIORITY_LOW,
    );
    paste(editor, { 'text/plain': 'just text' });
    expect(reachedDefault).toEqual(['just text']);
  });
});
