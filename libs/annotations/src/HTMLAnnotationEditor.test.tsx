import type { HTMLAnnotation } from '@quillmere/data';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { $getRoot, $getSelection, $isRangeSelection, type LexicalEditor } from 'lexical';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { HTMLAnnotationEditor } from './HTMLAnnotationEditor';

afterEach(cleanup);

// The switch measures its thumb; jsdom has no layout to observe.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

const note = (over: Partial<HTMLAnnotation> = {}): HTMLAnnotation =>
  ({
    _id: 'n1',
    type: 'HTML',
    data: { rect: { x: 10, y: 20, width: 200, height: 120 }, html: '<p>Photosynthesis</p>', variant: 'Embedded' },
    ...over,
  }) as HTMLAnnotation;

function editorIn(container: HTMLElement): LexicalEditor {
  const root = container.querySelector('[contenteditable]') as HTMLElement & { __lexicalEditor: LexicalEditor };
  return root.__lexicalEditor;
}

function typeAtEnd(editor: LexicalEditor, text: string) {
  act(() =>
    editor.update(
      () => {
        $getRoot().selectEnd();
        const selection = $getSelection();
        if ($isRangeSelection(selection)) selection.insertText(text);
      },
      { discrete: true },
    ),
  );
}

const save = () => screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;

describe('the rich note form', () => {
  it('opening and cancelling without typing changes nothing; with auto-submit nothing is sent', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const onChange = vi.fn();
      const onCancel = vi.fn();
      const view = render(<HTMLAnnotationEditor annotation={note()} onChange={onChange} onCancel={onCancel} />);
      screen.getByRole('button', { name: 'Cancel' }).click();
      expect(onCancel).toHaveBeenCalledTimes(1);
      view.unmount();

      render(<HTMLAnnotationEditor annotation={note()} onChange={onChange} autoSubmit />);
      expect(screen.queryByRole('button', { name: 'Save' })).toBeNull();
      await act(() => vi.advanceTimersByTimeAsync(1000));
      expect(onChange).not.toHaveBeenCalled();
    } finally {
      vi.useRealTimers();
    }
  });

  it('saves the typed note with its mode; pressing the chosen mode again keeps it', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    const view = render(<HTMLAnnotationEditor annotation={note()} onChange={onChange} submitLabel="Save" />);
    typeAtEnd(editorIn(view.container), ' makes sugar');
    const icon = screen.getByRole('radio', { name: 'Icon' });
    await user.click(icon);
    await user.click(icon);
    expect(icon.getAttribute('aria-checked')).toBe('true');
    expect(save().disabled).toBe(false);
    await user.click(save());
    expect(onChange).toHaveBeenCalledTimes(1);
    const saved = onChange.mock.calls[0][0] as HTMLAnnotation;
    expect(saved.data.variant).toBe('Icon');
    expect(saved.data.html).toContain('Photosynthesis makes sugar');
    expect(saved.data.rect).toEqual({ x: 10, y: 20, width: 200, height: 120 });
  });

  it('auto-submit sends the note 300 ms after the last change', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const onChange = vi.fn();
      const view = render(<HTMLAnnotationEditor annotation={note()} onChange={onChange} autoSubmit />);
      typeAtEnd(editorIn(view.container), '!');
      await act(() => vi.advanceTimersByTimeAsync(200));
      typeAtEnd(editorIn(view.container), '!');
      await act(() => vi.advanceTimersByTimeAsync(200));
      expect(onChange).not.toHaveBeenCalled();
      await act(() => vi.advanceTimersByTimeAsync(200));
      expect(onChange).toHaveBeenCalledTimes(1);
      expect((onChange.mock.calls[0][0] as HTMLAnnotation).data.html).toContain('Photosynthesis!!');
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['published', true, 'Published', { type: 'Publisher', status: 'Published' }],
    ['switched off', false, undefined, { type: null, status: null }],
  ] as const)("a publisher's note %s", async (_, publisherOnly, status, options) => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(
      <HTMLAnnotationEditor
        annotation={note({ options: { type: 'Publisher', status: 'Draft' } } as Partial<HTMLAnnotation>)}
        onChange={onChange}
        showPublisherOptions
      />,
    );
    const toggle = screen.getByRole('switch', { name: 'Publisher Only' });
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    if (!publisherOnly) await user.click(toggle);
    if (status) await user.click(screen.getByRole('radio', { name: status }));
    expect(screen.queryByText('Publisher Status') !== null).toBe(publisherOnly);
    await user.click(save());
    expect((onChange.mock.calls[0][0] as HTMLAnnotation).options).toEqual(options);
  });
});
