import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { NewReader } from '../index';
import { ReaderBindingsProvider, defaultPdfSettings, type ReaderBindings } from './readerBindings';
import type { ReaderDocumentData } from './DocumentViewer';

function bindings(): ReaderBindings {
  return {
    updateViewState: vi.fn(),
    createReadStat: vi.fn(),
    pdfSettings: defaultPdfSettings,
    setPdfLayout: vi.fn(),
    requestNavigation: vi.fn(),
    clearDocumentControl: vi.fn(),
    setPageLabels: vi.fn(),
    setToolbarsOpen: vi.fn(),
    toggleToolbars: vi.fn(),
    printMode: false,
    setPrintMode: vi.fn(),
    addJob: vi.fn(),
    openExternalLink: vi.fn(),
  };
}

function show(documentData: ReaderDocumentData, b = bindings()) {
  const onGoBack = vi.fn();
  const onReload = vi.fn();
  render(
    <MemoryRouter initialEntries={['/read/c1/b1']}>
      <ReaderBindingsProvider value={b}>
        <NewReader documentData={documentData} book={{ title: 'tide pools' }} onGoBack={onGoBack} onReload={onReload} />
      </ReaderBindingsProvider>
    </MemoryRouter>,
  );
  return { onGoBack, onReload, bindings: b };
}

describe('the reader screens', () => {
  afterEach(cleanup);

  it('shows the error of a failed preparation with Retry and Back, and closes the toolbars', () => {
    const { onGoBack, onReload, bindings: b } = show({ error: { type: 'OfflineNotCached' }, type: '', loading: false });
    expect(screen.getByText('Error Loading Content')).toBeTruthy();
    expect(screen.getByText('Download required for offline access')).toBeTruthy();
    fireEvent.click(screen.getByText('Retry'));
    fireEvent.click(screen.getByText('Back to safety'));
    expect(onReload).toHaveBeenCalledTimes(1);
    expect(onGoBack).toHaveBeenCalledTimes(1);
    expect(b.setToolbarsOpen).toHaveBeenCalledWith(false);
  });

  it.each([
    [{ type: 'UNKNOWN', loading: false }, 'Cannot load this content.'],
    [{ type: '', loading: true, progress: 0 }, 'Opening your book…'],
    [{ type: '', loading: true, progress: 41.5 }, 'Downloading…'],
    [{ type: 'PDF', loading: true, progress: 100 }, 'Getting the pages ready…'],
  ])('for %o shows %s', (documentData, text) => {
    show(documentData);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it('labels the loading bar with the title and cancels through Back', () => {
    const { onGoBack } = show({ type: '', loading: true, progress: 41.5 });
    expect(screen.getByRole('progressbar', { name: 'Opening tide pools' })).toBeTruthy();
    expect(screen.getByText('42%')).toBeTruthy();
    fireEvent.click(screen.getByText('Cancel'));
    expect(onGoBack).toHaveBeenCalled();
  });

  it('forgets the last navigation request when the reader opens and closes', () => {
    const b = bindings();
    show({ type: '', loading: true }, b);
    expect(b.clearDocumentControl).toHaveBeenCalledTimes(1);
    cleanup();
    expect(b.clearDocumentControl).toHaveBeenCalledTimes(2);
  });
});
