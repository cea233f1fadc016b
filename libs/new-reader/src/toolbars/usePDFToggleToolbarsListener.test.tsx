import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { ReaderBindingsProvider, type ReaderBindings } from '../core/readerBindings';
import { usePDFToggleToolbarsListener } from './usePDFToggleToolbarsListener';

function Reader({ shouldSkipToggle }: { shouldSkipToggle?: () => boolean }) {
  usePDFToggleToolbarsListener({ shouldSkipToggle });
  return (
    <>
      <div id="clickaway-listener">
        <p data-testid="text">
          Plain text <span data-testid="word">word</span>
        </p>
        <button type="button" data-testid="button">
          <svg data-testid="icon" />
        </button>
        <a href="#p2" data-testid="link">
          a link
        </a>
        <div role="slider" aria-valuenow={1} data-testid="slider" />
        <div role="menuitemradio" aria-checked={false} data-testid="menuitemradio" />
        <input data-testid="input" />
        <label data-testid="label">label</label>
        <div contentEditable suppressContentEditableWarning data-testid="editable">
          <b data-testid="editable-child">note</b>
        </div>
        <div contentEditable={false} data-testid="not-editable">
          read only
        </div>
      </div>
      <p data-testid="outside">outside the pages</p>
    </>
  );
}

let selectedText = '';
let bindings: ReaderBindings;

function show(selectedAnnotationId?: string, shouldSkipToggle?: () => boolean) {
  bindings = { toggleToolbars: vi.fn(), selectedAnnotationId } as unknown as ReaderBindings;
  const view = render(
    <ReaderBindingsProvider value={bindings}>
      <Reader shouldSkipToggle={shouldSkipToggle} />
    </ReaderBindingsProvider>,
  );
  const reselect = (id: string | undefined) => {
    bindings = { ...bindings, selectedAnnotationId: id };
    view.rerender(
      <ReaderBindingsProvider value={bindings}>
        <Reader shouldSkipToggle={shouldSkipToggle} />
      </ReaderBindingsProvider>,
    );
  };
  return { ...view, reselect, toggles: () => (bindings.toggleToolbars as ReturnType<typeof vi.fn>).mock.calls.length };
}

describe('a click in the document area', () => {
  beforeEach(() => {
    selectedText = '';
    vi.spyOn(window, 'getSelection').mockImplementation(() => ({ toString: () => selectedText }) as Selection);
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  it.each([
    ['plain text', 'text', 1],
    ['a word inside the text', 'word', 1],
    ['a non-editable element', 'not-editable', 1],
    ['a button', 'button', 0],
    ['the icon inside a button', 'icon', 0],
    ['a link', 'link', 0],
    ['a slider', 'slider', 0],
    ['a radio menu item', 'menuitemradio', 0],
    ['a field', 'input', 0],
    ['a label', 'label', 0],
    ['an editable element', 'editable-child', 0],
    ['outside the document area', 'outside', 0],
  ])('on %s toggles the toolbars %i time(s)', (_, testId, times) => {
    const { getByTestId, toggles } = show();
    fireEvent.click(getByTestId(testId));
    expect(toggles()).toBe(times);
  });

  it('does not toggle when it ends a text selection, nor when it clears it', () => {
    const { getByTestId, toggles } = show();
    const text = getByTestId('text');
    selectedText = '  tide pools ';
    fireEvent.click(text);
    expect(toggles()).toBe(0);
    // The same selection still there: the click toggles.
    fireEvent.click(text);
    expect(toggles()).toBe(1);
    selectedText = '';
    fireEvent.click(text);
    expect(toggles()).toBe(1);
    fireEvent.click(text);
    expect(toggles()).toBe(2);
  });

  it('does not toggle when the selected annotation changed, and the annotation outweighs the text', () => {
    const { getByTestId, reselect, toggles } = show();
    const text = getByTestId('text');
    reselect('note-1');
    fireEvent.click(text);
    expect(toggles()).toBe(0);
    // The text selected under the same annotation does not count.
    selectedText = 'tide';
    fireEvent.click(text);
    expect(toggles()).toBe(1);
    reselect('note-2');
    fireEvent.click(text);
    expect(toggles()).toBe(1);
    reselect(undefined);
    fireEvent.click(text);
    expect(toggles()).toBe(1);
  });

  it('compares with the last click anywhere, so a selection ended on a control does not hold back the next tap', () => {
    const { getByTestId, toggles } = show();
    selectedText = 'tide';
    fireEvent.click(getByTestId('button'));
    fireEvent.click(getByTestId('text'));
    expect(toggles()).toBe(1);
  });

  it('leaves a click claimed by the guard alone, asking it only about clicks that would toggle', () => {
    const claims = [true, false];
    const guard = vi.fn(() => claims.shift() ?? false);
    const { getByTestId, toggles } = show(undefined, guard);
    fireEvent.click(getByTestId('button'));
    expect(guard).not.toHaveBeenCalled();
    fireEvent.click(getByTestId('text'));
    expect(toggles()).toBe(0);
    fireEvent.click(getByTestId('text'));
    expect(toggles()).toBe(1);
    expect(guard).toHaveBeenCalledTimes(2);
  });

  it('stops listening when the reader goes', () => {
    const { getByTestId, unmount, toggles } = show();
    const text = getByTestId('text');
    unmount();
    document.body.appendChild(text.parentElement!);
    fireEvent.click(text);
    expect(toggles()).toBe(0);
    text.parentElement!.remove();
  });
});
