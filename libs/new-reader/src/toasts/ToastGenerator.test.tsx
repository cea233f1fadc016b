import { jobsActions, type Job } from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readerStore, renderWithStore } from '../testing/readerStore';
import { ConnectedToastGenerator } from './ConnectedToastGenerator';
import { ToastGenerator } from './ToastGenerator';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const job = (id: string, description: string): Job => ({ id, description });

describe('toasts', () => {
  it('each closes 3000 ms after it first showed, counted from its own start', () => {
    const onClose = vi.fn();
    const view = render(<ToastGenerator jobs={[job('a', 'Link copied')]} onClose={onClose} />);
    expect(screen.getByRole('status').textContent).toBe('Link copied');
    act(() => void vi.advanceTimersByTime(2000));
    // A second job arriving, and the list drawn again, do not restart the first one's time.
    view.rerender(<ToastGenerator jobs={[job('a', 'Link copied'), job('b', 'Bookmark added on page 2!')]} onClose={onClose} />);
    act(() => void vi.advanceTimersByTime(999));
    expect(onClose).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onClose).toHaveBeenCalledWith('a');
    act(() => void vi.advanceTimersByTime(1999));
    expect(onClose.mock.calls).toEqual([['a']]);
    act(() => void vi.advanceTimersByTime(1));
    expect(onClose.mock.calls).toEqual([['a'], ['b']]);
  });

  it('closing one by hand tells it once, not again when its time runs out', () => {
    const onClose = vi.fn();
    render(<ToastGenerator jobs={[job('a', 'Annotation not saved: Too long')]} onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    act(() => void vi.advanceTimersByTime(5000));
    expect(onClose.mock.calls).toEqual([['a']]);
  });

  it("on the store, a job's toast deletes the job when it goes", () => {
    const { store } = readerStore();
    renderWithStore(store, <ConnectedToastGenerator />);
    act(() => {
      store.dispatch(jobsActions.addJob(job('save-error-1', 'Comment could not be saved')));
    });
    expect(screen.getByText('Comment could not be saved')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(3000));
    expect(store.getState().JobsState.jobs).toEqual({});
    expect(screen.queryByText('Comment could not be saved')).toBeNull();
  });
});
