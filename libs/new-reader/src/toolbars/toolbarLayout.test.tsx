import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, renderHook } from '@testing-library/react';
import { useRef } from 'react';
import { TOOLBAR_SLIDE_MS, ToolbarContainer } from './ToolbarContainer';
import { useToolbarInsets } from './useToolbarInsets';

describe('a toolbar container', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('stands open from the start when open as it appears, then slides out, and leaves the page only once the slide is over', () => {
    const { container, rerender } = render(<ToolbarContainer isOpen className="top-toolbar">bar</ToolbarContainer>);
    const bar = container.querySelector<HTMLElement>('.top-toolbar')!;
    expect(bar.dataset.state).toBe('open');
    expect(bar.style.transform).toBe('translateY(0)');
    rerender(<ToolbarContainer isOpen={false} className="top-toolbar">bar</ToolbarContainer>);
    expect(bar.dataset.state).toBe('closed');
    expect(bar.style.transform).toBe('translateY(-100%)');
    act(() => void vi.advanceTimersByTime(TOOLBAR_SLIDE_MS - 1));
    expect(container.querySelector('.top-toolbar')).not.toBeNull();
    act(() => void vi.advanceTimersByTime(1));
    expect(container.querySelector('.top-toolbar')).toBeNull();
    rerender(<ToolbarContainer isOpen className="top-toolbar">bar</ToolbarContainer>);
    expect(container.querySelector<HTMLElement>('.top-toolbar')!.style.transform).toBe('translateY(-100%)');
    act(() => void vi.advanceTimersByTime(20));
    expect(container.querySelector<HTMLElement>('.top-toolbar')!.dataset.state).toBe('open');
  });

  it('is not in the page while closed, and slides a bottom bar downwards', () => {
    const { container, rerender } = render(<ToolbarContainer isOpen={false} edge="bottom" className="bottom-toolbar" />);
    expect(container.innerHTML).toBe('');
    rerender(<ToolbarContainer isOpen edge="bottom" className="bottom-toolbar" />);
    expect(container.querySelector<HTMLElement>('.bottom-toolbar')!.style.transform).toBe('translateY(100%)');
  });
});

describe('the toolbar insets', () => {
  const heights = new Map<string, number>();
  let resized: (() => void) | undefined;
  const observed = new Set<Element>();

  beforeEach(() => {
    heights.clear();
    observed.clear();
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
      return { height: heights.get(this.className) ?? 0 } as DOMRect;
    });
    vi.stubGlobal('ResizeObserver', class {
      constructor(callback: () => void) {
        resized = callback;
      }
      observe(element: Element) {
        observed.add(element);
      }
      unobserve(element: Element) {
        observed.delete(element);
      }
      disconnect() {
        observed.clear();
      }
    });
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  function reader() {
    const root = document.createElement('div');
    document.body.appendChild(root);
    const addBar = (className: string, height: number) => {
      heights.set(className, height);
      const bar = document.createElement('div');
      bar.className = className;
      root.appendChild(bar);
      return bar;
    };
    return { root, addBar };
  }

  // Mutation records are delivered in a microtask.
  const settle = () => act(async () => {});

  it('follows the bars as they mount, resize and unmount', async () => {
    const { root, addBar } = reader();
    addBar('top-toolbar', 48);
    const { result } = renderHook(() => useToolbarInsets(useRef(root), true));
    expect(result.current).toEqual({ top: 48, bottom: 0 });

    const bottom = addBar('bottom-toolbar', 56);
    await settle();
    expect(result.current).toEqual({ top: 48, bottom: 56 });
    expect(observed.has(bottom)).toBe(true);

    heights.set('top-toolbar', 96);
    act(() => resized?.());
    expect(result.current).toEqual({ top: 96, bottom: 56 });

    bottom.remove();
    await settle();
    expect(result.current).toEqual({ top: 96, bottom: 0 });
    expect(observed.has(bottom)).toBe(false);
    root.remove();
  });

  it('ignores changes under half a pixel', async () => {
    const { root, addBar } = reader();
    addBar('top-toolbar', 48);
    const { result } = renderHook(() => useToolbarInsets(useRef(root), true));
    const held = result.current;
    heights.set('top-toolbar', 48.4);
    act(() => resized?.());
    expect(result.current).toBe(held);
    heights.set('top-toolbar', 48.6);
    act(() => resized?.());
    expect(result.current).toEqual({ top: 48.6, bottom: 0 });
    root.remove();
  });

  it('is zero and watches nothing while not enabled', () => {
    const { root, addBar } = reader();
    addBar('top-toolbar', 48);
    const { result, rerender } = renderHook(({ enabled }) => useToolbarInsets(useRef(root), enabled), { initialProps: { enabled: true } });
    expect(result.current.top).toBe(48);
    rerender({ enabled: false });
    expect(result.current).toEqual({ top: 0, bottom: 0 });
    expect(observed.size).toBe(0);
    root.remove();
  });
});
