import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearTourRegistry, registerTourPieces, registerTours } from './registry';
import { tourStorageKey } from './state';
import { TourHelp } from './TourHelp';
import { TourProvider, useTour } from './TourProvider';
import type { TourEvent } from './types';
import { useTourHost } from './useTourHost';

const context = { role: 'Student', has: () => false, platform: 'desktop' as const, width: 'desktop' as const, online: true };

// Laid-out boxes for the named elements; jsdom lays nothing out.
function layOut() {
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    const named = this.getAttribute('data-tour');
    const box = named ? { left: 100, top: 100, width: 80, height: 30 } : { left: 0, top: 0, width: 0, height: 0 };
    return { ...box, right: box.left + box.width, bottom: box.top + box.height, x: box.left, y: box.top, toJSON: () => box } as DOMRect;
  });
}

function Area() {
  useTourHost('library', {});
  return null;
}

function Page({ events }: { events: TourEvent[] }) {
  const [area, setArea] = useState(true);
  const [missing, setMissing] = useState(false);
  const tour = useTour();
  return (
    <>
      {area && <Area />}
      <button type="button" data-tour="t.a" onClick={() => tour.start('p')}>
        start
      </button>
      {missing && <span data-tour="t.b">b</span>}
      <span data-tour="t.c">c</span>
      <input aria-label="field" />
      <button type="button" data-testid="leave" onClick={() => setArea((held) => !held)} />
      <button type="button" data-testid="add-b" onClick={() => setMissing(true)} />
      <span data-testid="events">{events.length}</span>
    </>
  );
}

const step = (id: string, target: string) => ({ id, title: `Step ${id}`, body: `About ${id}`, target });

describe('a tour run', () => {
  let events: TourEvent[];
  beforeEach(() => {
    vi.useFakeTimers();
    layOut();
    vi.stubGlobal('ResizeObserver', class { observe() {} disconnect() {} });
    clearTourRegistry();
    registerTourPieces([{ id: 'p', area: 'library', version: 1, title: 'P', steps: [step('a', 't.a'), step('b', 't.b'), step('c', 't.c')] }]);
    registerTours([]);
    events = [];
    localStorage.clear();
    render(
      <TourProvider userId="u1" context={context} remoteLoaded onEvent={(event) => events.push(event)}>
        <Page events={events} />
      </TourProvider>,
    );
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  const settle = (ms = 200) => act(() => vi.advanceTimersByTimeAsync(ms));
  const title = () => screen.queryByRole('heading', { level: 2 })?.textContent;
  const start = async () => {
    const button = screen.getByText('start');
    button.focus();
    fireEvent.click(button);
    await settle();
  };

  it('passes over a missing target within 0.8 s and looks for it again on Back', async () => {
    await start();
    expect(title()).toBe('Step 1 of 3: Step a');
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    await settle(700);
    expect(title()).toBeUndefined();
    await settle(300);
    expect(title()).toBe('Step 2 of 2: Step c');
    expect(screen.getByText('2 of 2')).toBeTruthy();
    fireEvent.click(screen.getByTestId('add-b'));
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    await settle();
    expect(title()).toBe('Step 2 of 3: Step b');
  });

  it('moves with the arrow keys, except while typing in a field', async () => {
    await start();
    fireEvent.keyDown(document, { key: 'ArrowRight' });
    await settle(1000);
    expect(title()).toContain('Step c');
    fireEvent.keyDown(document, { key: 'ArrowLeft' });
    await settle(1000);
    expect(title()).toContain('Step a');
    const field = screen.getByLabelText('field');
    Object.defineProperty(document, 'activeElement', { configurable: true, get: () => field });
    fireEvent.keyDown(document, { key: 'ArrowRight' });
    await settle(1000);
    delete (document as { activeElement?: unknown }).activeElement;
    expect(title()).toContain('Step a');
  });

  it('ends on Esc, marks the piece dismissed and gives the focus back', async () => {
    await start();
    expect(document.activeElement).not.toBe(screen.getByText('start'));
    fireEvent.keyDown(document, { key: 'Escape' });
    await settle(60);
    expect(title()).toBeUndefined();
    expect(events.map((event) => event.type)).toEqual(['started', 'stepShown', 'dismissed']);
    expect(JSON.parse(localStorage.getItem(tourStorageKey('u1'))!).pieces.p).toMatchObject({ version: 1, dismissed: expect.any(String) });
    expect(document.activeElement).toBe(screen.getByText('start'));
  });

  it('marks the piece finished on Done', async () => {
    fireEvent.click(screen.getByTestId('add-b'));
    await start();
    for (let i = 0; i < 2; i += 1) {
      fireEvent.click(screen.getByRole('button', { name: 'Next' }));
      await settle();
    }
    fireEvent.click(screen.getByRole('button', { name: 'Done' }));
    await settle();
    expect(events.at(-1)?.type).toBe('finished');
    expect(JSON.parse(localStorage.getItem(tourStorageKey('u1'))!).pieces.p).toMatchObject({ finished: expect.any(String) });
  });

  it('pauses when the area goes, and offers to carry on once it is back', async () => {
    await start();
    fireEvent.click(screen.getByTestId('leave'));
    await settle();
    expect(screen.getByRole('status').textContent).toContain('The tour is paused. Go back to your clouds to carry on.');
    fireEvent.click(screen.getByTestId('leave'));
    await settle(300);
    expect(screen.getByRole('status').textContent).toContain('The tour is paused.');
    fireEvent.click(screen.getByRole('button', { name: 'Carry on with the tour' }));
    await settle();
    expect(title()).toContain('Step a');
  });
});

describe('the help tab', () => {
  afterEach(cleanup);

  // The reader's bar asks for the tab above it; the tab learns of the reader once it registers,
  // which happens after the tab has rendered.
  const pageTours = [{ area: 'reader' as const, run: 'r', label: 'Tour of the reader', bottom: 88 }];
  const tabBottom = () => screen.getByRole('button', { name: 'Help and tours' }).style.bottom;

  function Reader() {
    useTourHost('reader', {});
    return null;
  }

  it('moves above the page’s bar when an area registered with the provider comes, and back when it goes', async () => {
    const view = render(
      <TourProvider userId="u1" context={context} remoteLoaded pageTours={pageTours}>
        <TourHelp />
      </TourProvider>,
    );
    expect(tabBottom()).toBe('16px');
    view.rerender(
      <TourProvider userId="u1" context={context} remoteLoaded pageTours={pageTours}>
        <Reader />
        <TourHelp />
      </TourProvider>,
    );
    expect(tabBottom()).toBe('88px');
    view.rerender(
      <TourProvider userId="u1" context={context} remoteLoaded pageTours={pageTours}>
        <TourHelp />
      </TourProvider>,
    );
    expect(tabBottom()).toBe('16px');
  });

  it('moves when an area of an outside registry comes or goes', async () => {
    let reader: { actions: unknown } | undefined;
    const listeners = new Set<() => void>();
    const subscribe = (listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    };
    const set = (entry: typeof reader) =>
      act(() => {
        reader = entry;
        listeners.forEach((listener) => listener());
      });
    render(
      <TourProvider userId="u1" context={context} remoteLoaded pageTours={pageTours} hostSource={(area) => (area === 'reader' ? reader : undefined)} subscribeHostSource={subscribe}>
        <TourHelp />
      </TourProvider>,
    );
    expect(tabBottom()).toBe('16px');
    set({ actions: {} });
    expect(tabBottom()).toBe('88px');
    set(undefined);
    expect(tabBottom()).toBe('16px');
  });
});
