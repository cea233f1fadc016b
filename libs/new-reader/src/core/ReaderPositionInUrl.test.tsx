import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { MemoryRouter, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { DocumentWithExtrasProvider, useDocumentWithExtras } from './DocumentWithExtrasContext';
import { ReaderPositionInUrl } from './ReaderPositionInUrl';
import { ReaderBindingsProvider, defaultPdfSettings, type ReaderBindings } from './readerBindings';

const handles: { setLocation?: (place: string) => void; navigate?: NavigateFunction; search?: string } = {};

function Probe() {
  const { setLocation } = useDocumentWithExtras();
  handles.setLocation = setLocation;
  handles.navigate = useNavigate();
  handles.search = useLocation().search;
  return null;
}

function mount(entries: string[]) {
  const requestNavigation = vi.fn();
  const bindings = {
    updateViewState: vi.fn(),
    createReadStat: vi.fn(),
    pdfSettings: defaultPdfSettings,
    requestNavigation,
  } as unknown as ReaderBindings;
  render(
    <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
      <ReaderBindingsProvider value={bindings}>
        <DocumentWithExtrasProvider>
          <Probe />
          <ReaderPositionInUrl />
        </DocumentWithExtrasProvider>
      </ReaderBindingsProvider>
    </MemoryRouter>,
  );
  return { requestNavigation };
}

const place = (p: string) => act(() => handles.setLocation!(p));
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe('ReaderPositionInUrl', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('mirrors the settled place into p and drops the note once the reader pages away', async () => {
    mount(['/read/c1/b1?p=4&note=n1']);
    place('4');
    place('5');
    await wait(800);
    expect(handles.search).toBe('?p=5');
  });

  it('follows a typed address and does not follow its own writes', async () => {
    const { requestNavigation } = mount(['/read/c1/b1?p=2']);
    place('2');
    place('3');
    await wait(800);
    expect(handles.search).toBe('?p=3');
    expect(requestNavigation).not.toHaveBeenCalled();
    await act(() => handles.navigate!('/read/c1/b1?p=9'));
    expect(requestNavigation).toHaveBeenCalledWith({ type: 'changeLocation', location: '9' });
  });

  it('goes back to the page of an entry the mirror wrote', async () => {
    const { requestNavigation } = mount(['/read/c1/b1?p=1']);
    place('1');
    place('2');
    await wait(800);
    expect(handles.search).toBe('?p=2');
    await act(() => handles.navigate!('/read/c1/b1?p=9'));
    place('9');
    requestNavigation.mockClear();
    await act(() => handles.navigate!(-1));
    expect(handles.search).toBe('?p=2');
    expect(requestNavigation).toHaveBeenCalledWith({ type: 'changeLocation', location: '2' });
  });
});
