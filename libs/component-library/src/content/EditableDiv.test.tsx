import { describe, expect, it, vi } from 'vitest';
import { createEvent, fireEvent, render, screen } from '@testing-library/react';
import { EditableDiv } from './EditableDiv.tsx';
import { getCaretOffset, setCaretOffset } from './editableText.ts';

/** jsdom does no layout, so the box's height is made to follow its text length. */
function measureByLength(element: HTMLElement, pixelsPerChar: number) {
  Object.defineProperty(element, 'scrollHeight', {
    configurable: true,
    get: () => (element.textContent ?? '').length * pixelsPerChar,
  });
}

function typeText(element: HTMLElement, text: string) {
  element.textContent = text;
  setCaretOffset(element, text.length);
  fireEvent.input(element);
}

function paste(element: HTMLElement, text: string) {
  const event = createEvent.paste(element);
  Object.defineProperty(event, 'clipboardData', { value: { getData: () => text } });
  fireEvent(element, event);
  return event;
}

describe('EditableDiv', () => {
  it('focuses on mount and reports accepted text', () => {
    const onChange = vi.fn();
    render(<EditableDiv value="Hi" onChange={onChange} />);
    const box = screen.getByRole('textbox');
    expect(box).toHaveFocus();
    typeText(box, 'Hi there');
    expect(onChange).toHaveBeenLastCalledWith('Hi there');
  });

  it('takes back input that would make it taller than its height and keeps the caret', () => {
    const onChange = vi.fn();
    render(<EditableDiv value="abc" onChange={onChange} height={50} />);
    const box = screen.getByRole('textbox');
    measureByLength(box, 10);
    setCaretOffset(box, 1);
    fireEvent.keyDown(box, { key: 'x' });
    box.textContent = 'axbc';
    setCaretOffset(box, 2);
    fireEvent.input(box);
    expect(onChange).toHaveBeenLastCalledWith('axbc');
    fireEvent.keyDown(box, { key: 'y' });
    typeText(box, 'axyybc');
    expect(box.textContent).toBe('axbc');
    expect(onChange).toHaveBeenCalledTimes(1);
    // The caret goes back to where it was before the refused input, after the "x".
    expect(getCaretOffset(box)).toBe(2);
  });

  it('refuses line breaks', () => {
    render(<EditableDiv value="" onChange={() => {}} />);
    const box = screen.getByRole('textbox');
    expect(fireEvent.keyDown(box, { key: 'Enter' })).toBe(false);
  });

  it('pastes plain text without line breaks or non-breaking spaces at the caret', () => {
    const onChange = vi.fn();
    render(<EditableDiv value="ab" onChange={onChange} />);
    const box = screen.getByRole('textbox');
    setCaretOffset(box, 1);
    const event = paste(box, 'x\u00a0y\nz');
    expect(event.defaultPrevented).toBe(true);
    expect(onChange).toHaveBeenLastCalledWith('ax y zb');
    expect(getCaretOffset(box)).toBe(6);
  });

  it('removes a paste that overflows', () => {
    const onChange = vi.fn();
    render(<EditableDiv value="ab" onChange={onChange} height={30} />);
    const box = screen.getByRole('textbox');
    measureByLength(box, 10);
    setCaretOffset(box, 2);
    paste(box, 'long text');
    expect(box.textContent).toBe('ab');
    expect(onChange).not.toHaveBeenCalled();
  });
});
