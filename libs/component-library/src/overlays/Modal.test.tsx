import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { Modal } from './Modal.tsx';

function frame() {
  act(() => void vi.advanceTimersByTime(16));
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('Modal', () => {
  it('renders into "modal-root", creating it at the end of the page', () => {
    render(
      <Modal isOpen>
        <p>Body</p>
      </Modal>,
    );
    const root = document.getElementById('modal-root');
    expect(root?.parentElement).toBe(document.body);
    expect(document.body.lastElementChild).toBe(root);
    expect(root).toContainElement(screen.getByText('Body'));
  });

  it('marks the page while open and clears it only after the 150 ms fade', () => {
    const { rerender } = render(<Modal isOpen>Body</Modal>);
    expect(document.body).toHaveClass('modal-open');
    frame();
    expect(screen.getByRole('dialog')).toHaveClass('show');

    rerender(<Modal isOpen={false}>Body</Modal>);
    expect(screen.getByRole('dialog')).not.toHaveClass('show');
    act(() => void vi.advanceTimersByTime(149));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(document.body).toHaveClass('modal-open');
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.body).not.toHaveClass('modal-open');
  });

  it('keeps the page marked until the last of two modals closes', () => {
    const { rerender } = render(
      <>
        <Modal isOpen>First</Modal>
        <Modal isOpen>Second</Modal>
      </>,
    );
    rerender(
      <>
        <Modal isOpen={false}>First</Modal>
        <Modal isOpen>Second</Modal>
      </>,
    );
    act(() => void vi.advanceTimersByTime(500));
    expect(screen.queryByText('First')).toBeNull();
    expect(document.body).toHaveClass('modal-open');
    rerender(
      <>
        <Modal isOpen={false}>First</Modal>
        <Modal isOpen={false}>Second</Modal>
      </>,
    );
    act(() => void vi.advanceTimersByTime(150));
    expect(document.body).not.toHaveClass('modal-open');
  });

  it('pads the page for the hidden scroll bar only when the page scrolls', () => {
    const scrollHeight = vi.spyOn(document.documentElement, 'scrollHeight', 'get').mockReturnValue(window.innerHeight + 500);
    const { unmount } = render(<Modal isOpen>Body</Modal>);
    expect(document.body.style.paddingRight).toBe('17px');
    unmount();
    expect(document.body.style.paddingRight).toBe('');
    scrollHeight.mockReturnValue(0);
    render(<Modal isOpen>Body</Modal>);
    expect(document.body.style.paddingRight).toBe('');
    scrollHeight.mockRestore();
  });

  it.each([
    ['a backdrop click closes', {}, 'backdrop', 1],
    ['a static backdrop ignores clicks', { backdrop: 'static' as const }, 'backdrop', 0],
    ['a click inside the dialog does not close', {}, 'inside', 0],
    ['Esc closes', {}, 'escape', 1],
    ['Esc is ignored without keyboard', { keyboard: false }, 'escape', 0],
  ])('%s', (_name, props, action, calls) => {
    const toggle = vi.fn();
    render(
      <Modal isOpen toggle={toggle} {...props}>
        <button>Inside</button>
      </Modal>,
    );
    if (action === 'backdrop') fireEvent.click(screen.getByRole('dialog'));
    if (action === 'inside') fireEvent.click(screen.getByText('Inside'));
    if (action === 'escape') fireEvent.keyDown(document, { key: 'Escape' });
    expect(toggle).toHaveBeenCalledTimes(calls);
  });
});
