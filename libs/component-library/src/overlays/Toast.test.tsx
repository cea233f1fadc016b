import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import { Toast } from './Toast.tsx';
import { LoadingIcon } from './LoadingIcon.tsx';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('Toast', () => {
  it('renders into "toast-root" and opens two frames after mounting', () => {
    render(<Toast title="Saved" message="All good" />);
    const alert = screen.getByRole('alert', { hidden: true });
    expect(document.getElementById('toast-root')).toContainElement(alert);
    const wrapper = alert.parentElement!;
    expect(wrapper).not.toHaveClass('show');
    act(() => void vi.advanceTimersByTime(16));
    expect(wrapper).not.toHaveClass('show');
    act(() => void vi.advanceTimersByTime(16));
    act(() => void vi.advanceTimersByTime(16));
    expect(wrapper).toHaveClass('show');
  });

  it('uses the given root element and classes', () => {
    render(<Toast message="Hi" rootElementId="reader-toasts" rootClassName="qm-fixed qm-top-0" />);
    const root = document.getElementById('reader-toasts');
    expect(root).toHaveClass('qm-fixed', 'qm-top-0');
    expect(root).toContainElement(screen.getByRole('alert', { hidden: true }));
  });

  it('closes after its timeout and reports the timeout 500 ms later', () => {
    const onTimeout = vi.fn();
    render(<Toast message="Bye" timeout={3000} onTimeout={onTimeout} />);
    for (let i = 0; i < 4; i++) act(() => void vi.advanceTimersByTime(16));
    const wrapper = screen.getByRole('alert', { hidden: true }).parentElement!;
    expect(wrapper).toHaveClass('show');
    act(() => void vi.advanceTimersByTime(3000 - 4 * 16));
    expect(wrapper).not.toHaveClass('show');
    expect(onTimeout).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(499));
    expect(onTimeout).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onTimeout).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('alert', { hidden: true })).toBeNull();
  });
});

describe('LoadingIcon', () => {
  it('shows a progress value only after 4 s of loading', () => {
    render(<LoadingIcon progress={42} />);
    expect(screen.getByRole('status')).toBeInTheDocument();
    act(() => void vi.advanceTimersByTime(3999));
    expect(screen.queryByText('42%')).toBeNull();
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.getByText('42%')).toBeInTheDocument();
  });

  it('fades out in 150 ms when loading ends', () => {
    const { rerender } = render(<LoadingIcon loading />);
    rerender(<LoadingIcon loading={false} />);
    act(() => void vi.advanceTimersByTime(149));
    expect(screen.getByRole('status')).toBeInTheDocument();
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.queryByRole('status')).toBeNull();
  });
});
