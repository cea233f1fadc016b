import { act, cleanup, render, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MediaViewer } from './MediaViewer';
import { PLAYER_TURN_LIMIT_MS, usePlayerTurn } from './playerTurns';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  // The turns given up by the unmounted players pass on in a task of their own.
  act(() => void vi.runOnlyPendingTimers());
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/** Lets the turn pass to the next waiting player (it passes after a frame). */
const nextTask = () => act(() => void vi.advanceTimersByTime(100));

describe('usePlayerTurn', () => {
  it('grants one turn at a time, in the order asked, each passing on when done, unmounted or too long', () => {
    const turns = [0, 1, 2, 3].map(() => renderHook(() => usePlayerTurn(true)));
    const granted = () => turns.map((turn) => turn.result.current.granted);
    expect(granted()).toEqual([false, false, false, false]);
    nextTask();
    expect(granted()).toEqual([true, false, false, false]);

    act(() => turns[0].result.current.done());
    expect(granted()).toEqual([true, false, false, false]);
    nextTask();
    expect(granted()).toEqual([true, true, false, false]);

    // A player that goes away gives its turn up; so does one whose address takes too long.
    turns[1].unmount();
    nextTask();
    expect(turns[2].result.current.granted).toBe(true);
    act(() => void vi.advanceTimersByTime(PLAYER_TURN_LIMIT_MS - 200));
    expect(turns[3].result.current.granted).toBe(false);
    act(() => void vi.advanceTimersByTime(200));
    nextTask();
    expect(turns[3].result.current.granted).toBe(true);
    act(() => turns[3].result.current.done());
  });

  it('asks for no turn while not wanted', () => {
    const idle = renderHook(() => usePlayerTurn(false));
    const wanted = renderHook(() => usePlayerTurn(true));
    nextTask();
    expect([idle.result.current.granted, wanted.result.current.granted]).toEqual([false, true]);
    act(() => wanted.result.current.done());
  });
});

describe('clip players on the page', () => {
  const clip = (n: number) => <MediaViewer key={n} data={{ url: `https://media.example.org/clip-${n}.mp4`, variant: 'Embedded' }} width={320} height={180} />;

  it('makes the players of clips in view one at a time, never all in one go', () => {
    const { container } = render(<>{[1, 2, 3].map(clip)}</>);
    const players = () => container.querySelectorAll('video').length;
    expect(players()).toBe(0);
    for (const expected of [1, 2, 3]) {
      nextTask();
      expect(players()).toBe(expected);
    }
  });

  it('makes no player for a clip far from the window until it comes near', () => {
    const observers: { callback: IntersectionObserverCallback; target?: Element }[] = [];
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        private readonly entry: { callback: IntersectionObserverCallback; target?: Element };
        constructor(callback: IntersectionObserverCallback) {
          this.entry = { callback };
          observers.push(this.entry);
        }
        observe(target: Element) {
          this.entry.target = target;
        }
        disconnect() {}
      },
    );
    const { container } = render(<>{[1, 2].map(clip)}</>);
    act(() => void vi.advanceTimersByTime(5000));
    expect(container.querySelectorAll('video')).toHaveLength(0);

    const [first] = observers;
    act(() => first.callback([{ isIntersecting: true, target: first.target! } as IntersectionObserverEntry], {} as IntersectionObserver));
    nextTask();
    const videos = [...container.querySelectorAll('video')];
    expect(videos.map((video) => video.getAttribute('src'))).toEqual(['https://media.example.org/clip-1.mp4']);
  });
});
