import { act, renderHook } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { findStates, type FindParams, type FindState } from '@quillmere/data';
import type { EventBus, PDFFindController } from '../pdf/pdfViewerLib';
import { usePDFFindController } from './usePDFFindController';

let EventBusClass: typeof EventBus;

beforeAll(async () => {
  // The viewer components' module touches the canvas geometry class when it loads; its event
  // bus does not need it.
  vi.stubGlobal('DOMMatrix', class {});
  ({ EventBus: EventBusClass } = await import('../pdf/pdfViewerLib'));
  vi.unstubAllGlobals();
});

/** Stands in for the renderer's find controller on the same bus: it records what it hears and answers like the renderer. */
class RendererStandIn {
  heard: { name: string; event: Record<string, unknown> }[] = [];
  constructor(private readonly bus: EventBus) {
    bus.on('find', (event: Record<string, unknown>) => this.heard.push({ name: 'find', event }));
    bus.on('findbarclose', (event: Record<string, unknown>) => this.heard.push({ name: 'findbarclose', event }));
  }
  state(state: FindState, current: number, total: number, source: unknown = this) {
    this.bus.dispatch('updatefindcontrolstate', { source, state, previous: false, matchesCount: { current, total } });
  }
  count(current: number, total: number, source: unknown = this) {
    this.bus.dispatch('updatefindmatchescount', { source, matchesCount: { current, total } });
  }
  get last() {
    return this.heard.at(-1);
  }
}

function setUp() {
  const bus = new EventBusClass();
  const renderer = new RendererStandIn(bus);
  const hook = renderHook(
    ({ controller, eventBus }: { controller?: PDFFindController; eventBus?: EventBus }) => usePDFFindController(controller, eventBus),
    { initialProps: { controller: renderer as unknown as PDFFindController, eventBus: bus } },
  );
  const controller = () => hook.result.current.controller!;
  const counts = () => {
    const c = controller();
    return { state: c.findState, current: c.currentMatchCount, total: c.totalMatchCount };
  };
  return { bus, renderer, hook, controller, counts };
}

const params = (over: Partial<FindParams> = {}): FindParams => ({
  query: 'leaf',
  caseSensitive: false,
  highlightAll: false,
  phraseSearch: true,
  ...over,
});

describe('usePDFFindController', () => {
  it('has no controller without the renderer and its bus', () => {
    const { result } = renderHook(() => usePDFFindController(undefined, undefined));
    expect(result.current.controller).toBeUndefined();
  });

  it('sends a search as a "find" event and follows the renderer\'s counts and state', () => {
    const { renderer, controller, counts } = setUp();
    expect(counts()).toEqual({ state: undefined, current: 0, total: 0 });

    act(() => controller().find(params({ query: 'red light', phraseSearch: false, caseSensitive: true })));
    expect(renderer.last).toEqual({
      name: 'find',
      event: expect.objectContaining({
        type: '',
        query: ['red', 'light'],
        caseSensitive: true,
        entireWord: false,
        highlightAll: false,
        findPrevious: false,
        matchDiacritics: false,
      }),
    });
    expect(counts()).toEqual({ state: findStates.PENDING, current: 0, total: 0 });

    act(() => renderer.count(0, 0));
    act(() => renderer.state(findStates.FOUND, 1, 2));
    expect(counts()).toEqual({ state: findStates.FOUND, current: 1, total: 2 });
    // Later pages add to the total while the selected match stays.
    act(() => renderer.count(1, 5));
    expect(counts()).toEqual({ state: findStates.FOUND, current: 1, total: 5 });
  });

  it('keeps the counts when the renderer reports pending, since it still carries the old search\'s', () => {
    const { renderer, controller, counts } = setUp();
    act(() => controller().find(params()));
    act(() => renderer.state(findStates.FOUND, 2, 4));
    act(() => renderer.state(findStates.PENDING, 9, 9));
    expect(counts()).toEqual({ state: findStates.PENDING, current: 2, total: 4 });
  });

  it('ignores reports from another find controller on the bus', () => {
    const { renderer, controller, counts } = setUp();
    act(() => controller().find(params()));
    act(() => renderer.state(findStates.FOUND, 3, 3, { another: true }));
    act(() => renderer.count(3, 3, null));
    expect(counts()).toEqual({ state: findStates.PENDING, current: 0, total: 0 });
  });

  it('asks only for a redraw when highlight-all alone changed, keeping the counts', () => {
    const { renderer, controller, counts } = setUp();
    act(() => controller().find(params()));
    act(() => renderer.state(findStates.FOUND, 1, 3));
    act(() => controller().find(params({ highlightAll: true })));
    expect(renderer.last?.event).toMatchObject({ type: 'highlightallchange', highlightAll: true, query: 'leaf' });
    expect(counts()).toEqual({ state: findStates.FOUND, current: 1, total: 3 });

    act(() => controller().find(params({ highlightAll: true, caseSensitive: true })));
    expect(renderer.last?.event).toMatchObject({ type: '', caseSensitive: true });
  });

  it('steps with "again" and the direction, over the last search', () => {
    const { renderer, controller } = setUp();
    act(() => controller().findNext());
    expect(renderer.heard).toEqual([]);

    act(() => controller().find(params({ query: 'root', highlightAll: true })));
    act(() => controller().findNext());
    expect(renderer.last?.event).toMatchObject({ type: 'again', findPrevious: false, query: 'root', highlightAll: true });
    act(() => controller().findPrevious());
    expect(renderer.last?.event).toMatchObject({ type: 'again', findPrevious: true, query: 'root' });

    // A blank query has nothing to step through.
    act(() => controller().find(params({ query: '  ' })));
    const sent = renderer.heard.length;
    act(() => controller().findNext());
    expect(renderer.heard).toHaveLength(sent);
  });

  it('resets: "findbarclose", cleared counts, late answers dropped, and the next search starts over', () => {
    const { renderer, controller, counts } = setUp();
    act(() => controller().find(params()));
    act(() => renderer.state(findStates.FOUND, 2, 3));
    act(() => controller().reset());
    expect(renderer.last?.name).toBe('findbarclose');
    expect(counts()).toEqual({ state: undefined, current: 0, total: 0 });

    // The renderer answers the close a moment later with the old counts.
    act(() => renderer.state(findStates.FOUND, 2, 3));
    expect(counts()).toEqual({ state: undefined, current: 0, total: 0 });
    act(() => controller().findNext());
    expect(renderer.last?.name).toBe('findbarclose');

    // The same search again is a new one, not a redraw of the forgotten one.
    act(() => controller().find(params({ highlightAll: true })));
    expect(renderer.last?.event).toMatchObject({ type: '' });
  });

  it('starts clean on another document and hears only its renderer', () => {
    const { renderer, hook, controller, counts } = setUp();
    act(() => controller().find(params()));
    act(() => renderer.state(findStates.FOUND, 1, 1));

    const bus = new EventBusClass();
    const next = new RendererStandIn(bus);
    hook.rerender({ controller: next as unknown as PDFFindController, eventBus: bus });
    expect(counts()).toEqual({ state: undefined, current: 0, total: 0 });
    act(() => controller().find(params()));
    expect(next.heard).toHaveLength(1);
    act(() => renderer.state(findStates.FOUND, 4, 4));
    act(() => next.state(findStates.NOT_FOUND, 0, 0));
    expect(counts()).toEqual({ state: findStates.NOT_FOUND, current: 0, total: 0 });
  });
});
