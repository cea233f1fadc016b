import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { trackEvent } from '@quillmere/common';
import type { QuillmereStore, ReaderData } from '@quillmere/state';
import { makePageLabelsByLocation } from '../core/constants';
import { ConnectedBottomToolbar } from './BottomToolbar';
import { DEMO_LABELS, openBook, renderInReader, screenWidth, signIn, stubLayoutApis, toolbarStore, type ReaderSeed } from '../testing/testReader';

vi.mock('@quillmere/common', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@quillmere/common')>()),
  trackEvent: vi.fn(),
}));

let store: QuillmereStore;
const request = () => store.getState().ReaderState.documentControl;
const button = (name: string) => screen.getByRole('button', { name });
const pageBox = () => screen.getByRole('textbox', { name: 'Page' }) as HTMLInputElement;
const trackedNames = () => vi.mocked(trackEvent).mock.calls.map(([name]) => name);

/** The demo book as the PDF viewer leaves it in the slice once its labels are read. */
const demoBook: Partial<ReaderData> = {
  pageLabelsByLocation: makePageLabelsByLocation(DEMO_LABELS) as unknown as ReaderData['pageLabelsByLocation'],
  loadingPageLabels: false,
  numPages: 6,
};

function show({ seed = { type: 'PDF', location: '3' }, ...props }: { seed?: ReaderSeed; readerViewOpen?: boolean; epubSettings?: React.ReactNode } = {}) {
  const onSaveViewState = vi.fn();
  const view = renderInReader(<ConnectedBottomToolbar {...props} />, { store, seed, onSaveViewState });
  return { ...view, onSaveViewState };
}

beforeEach(() => {
  stubLayoutApis();
  screenWidth(1024);
  store = toolbarStore();
  signIn(store);
  openBook(store, demoBook);
  vi.mocked(trackEvent).mockClear();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('page requests', () => {
  it('sends next and previous through the reader slice, a fresh request each press', () => {
    show();
    fireEvent.click(button('Next page'));
    const first = request();
    fireEvent.click(button('Next page'));
    expect(request()).toEqual({ type: 'next' });
    expect(request()).not.toBe(first);
    fireEvent.click(button('Previous page'));
    expect(request()).toEqual({ type: 'prev' });
    expect(trackEvent).toHaveBeenCalledWith('Webapp/BottomToolbarPreviousPageClicked', { location: '3', bookId: 'b1' });
  });

  it('goes to the page of a label typed into the box', () => {
    show();
    expect(pageBox().value).toBe('1');
    fireEvent.change(pageBox(), { target: { value: 'II' } });
    fireEvent.keyDown(pageBox(), { key: 'Enter' });
    expect(request()).toEqual({ type: 'changeLocation', location: '2' });
    expect(trackEvent).toHaveBeenCalledWith('Webapp/BottomToolbarPageSeeked', { location: '2', bookId: 'b1' });
  });

  it('ignores every page request while scrolling is locked', () => {
    openBook(store, { ...demoBook, lockScroll: true });
    show();
    fireEvent.click(button('Next page'));
    fireEvent.click(button('Previous page'));
    fireEvent.change(pageBox(), { target: { value: 'ii' } });
    fireEvent.keyDown(pageBox(), { key: 'Enter' });
    expect(request()).toBeUndefined();
    expect(trackedNames()).toEqual([]);
  });

  it('numbers the pages itself when the slice has no labels', () => {
    openBook(store, { pageLabelsByLocation: undefined, loadingPageLabels: false, numPages: 3 });
    show({ seed: { type: 'PDF', location: '2' } });
    expect(pageBox().value).toBe('2');
    expect(screen.getByTestId('page-count').textContent).toContain('(2 of 3');
  });

  it('shows an EPUB\'s page index from 0 as a page from 1', () => {
    openBook(store, { pageLabelsByLocation: undefined, loadingPageLabels: false, numPages: 10 });
    show({ seed: { type: 'EPUB', location: '0' } });
    expect(pageBox().value).toBe('1');
  });
});

describe('the zoom control', () => {
  it('zooms in and out by a tenth within the limits, at once, and saves the zoom once it settles', async () => {
    const { context, onSaveViewState } = show();
    fireEvent.click(button('Zoom Out'));
    expect(context().scale).toBe(1);
    fireEvent.click(button('Zoom In'));
    expect(context().scale).toBe(1.1);
    expect(screen.getByRole('combobox', { name: 'Zoom' }).textContent).toBe('110%');
    await waitFor(() => expect(onSaveViewState).toHaveBeenCalledWith(expect.objectContaining({ scale: 1.1 })));
    expect(trackedNames()).toEqual(['Webapp/BottomToolbarZoomOutClicked', 'Webapp/BottomToolbarZoomInClicked']);
  });

  it('zooms around the window\'s centre', () => {
    const { context } = show();
    const before = context().screenOrigin;
    fireEvent.click(button('Zoom In'));
    expect(context().screenOrigin).not.toBe(before);
    expect(context().screenOrigin).toEqual({ x: window.innerWidth / 2, y: window.innerHeight / 2 });
  });

  it.each([
    ['a screen narrower than 768 pixels', () => screenWidth(767), {}],
    ['an EPUB', () => {}, { seed: { type: 'EPUB', location: '0' } }],
    ['reader view', () => {}, { readerViewOpen: true }],
  ])('is left out on %s', (_name, arrange, props) => {
    arrange();
    show(props);
    expect(screen.queryByRole('button', { name: 'Zoom In' })).toBeNull();
  });

  it('stands as a placeholder while the page labels load', () => {
    openBook(store, { loadingPageLabels: true });
    show();
    expect(screen.getByTestId('zoom-placeholder')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Zoom In' })).toBeNull();
  });
});

describe('display settings and contents', () => {
  it('opens the PDF settings from "Display settings" and records it', () => {
    show();
    fireEvent.click(button('Display settings'));
    expect(screen.getByTestId('pdf-settings')).toBeTruthy();
    expect(trackedNames()).toEqual(['Webapp/BottomToolbarSettingsClicked']);
  });

  it('offers an EPUB only the settings the EPUB viewer hands in', () => {
    show({ seed: { type: 'EPUB', location: '0' } });
    expect(screen.queryByRole('button', { name: 'Display settings' })).toBeNull();
    cleanup();
    show({ seed: { type: 'EPUB', location: '0' }, epubSettings: <p>EPUB settings</p> });
    fireEvent.click(button('Display settings'));
    expect(screen.getByText('EPUB settings')).toBeTruthy();
  });

  it('offers the table of contents only for a document with an outline, and opens its sidebar', async () => {
    show();
    expect(screen.queryByRole('button', { name: 'Table of contents' })).toBeNull();
    cleanup();
    show({ seed: { type: 'PDF', location: '3', outline: [{ title: 'Plants', dest: [] }] } });
    await act(async () => {});
    fireEvent.click(button('Table of contents'));
    expect(store.getState().ApplicationState.tocSidebarOpen).toBe(true);
  });
});
