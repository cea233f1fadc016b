import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { render, screen } from '@testing-library/react';
import { $getRoot, PASTE_COMMAND, type LexicalEditor } from 'lexical';
import { describe, expect, it } from 'vitest';
import { exportEditorHtml } from './html.ts';
import RichTextEditorImpl from './RichTextEditorImpl.tsx';

let editor: LexicalEditor;
function Grab() {
  [editor] = useLexicalComposerContext();
  return null;
}

const STORED = '<p>See <a href="https://example.org">the map</a></p>';

describe('RichTextEditor modes', () => {
  it('read-only: no toolbar and no editing; the exported HTML is shown as a view whose links work', () => {
    const { container } = render(
      <RichTextEditorImpl defaultValue={STORED} readOnly className="answer">
        <Grab />
      </RichTextEditorImpl>,
    );
    expect(screen.queryByRole('toolbar')).toBeNull();
    expect(container.querySelector('[contenteditable]')).toBeNull();
    expect(editor.isEditable()).toBe(false);
    const link = screen.getByRole('link', { name: 'the map' });
    expect(link).toHaveAttribute('href', 'https://example.org');
    expect(container.firstElementChild).toHaveClass('answer');
  });

  it('disabled: the content is shown but not editable, and the toolbar greys out', () => {
    render(
      <RichTextEditorImpl defaultValue={STORED} disabled>
        <Grab />
      </RichTextEditorImpl>,
    );
    expect(editor.isEditable()).toBe(false);
    expect(screen.getByRole('textbox')).toHaveAttribute('contenteditable', 'false');
    for (const name of ['Bold', 'Bullet list', 'Insert table', 'Font size']) {
      expect(screen.getByRole('button', { name })).toBeDisabled();
    }
  });

  it('disableCopyPaste swallows a paste before any other handling', () => {
    render(
      <RichTextEditorImpl defaultValue="<p>typed</p>" disableCopyPaste>
        <Grab />
      </RichTextEditorImpl>,
    );
    const event = new Event('paste', { cancelable: true }) as ClipboardEvent;
    Object.defineProperty(event, 'clipboardData', { value: { getData: () => '<p>pasted</p>', types: ['text/html'] } });
    editor.update(
      () => {
        $getRoot().selectEnd();
        editor.dispatchCommand(PASTE_COMMAND, event);
      },
      { discrete: true },
    );
    expect(event.defaultPrevented).toBe(true);
    expect(exportEditorHtml(editor)).not.toContain('pasted');
  });

  it('offers the reset to the template only when it is given one', () => {
    const { rerender } = render(<RichTextEditorImpl defaultValue={STORED} />);
    expect(screen.queryByRole('button', { name: /Reset/ })).toBeNull();
    rerender(<RichTextEditorImpl defaultValue={STORED} onReset={() => undefined} />);
    expect(screen.getByRole('button', { name: 'Reset' })).toHaveAttribute('title', 'Reset to template');
  });
});
