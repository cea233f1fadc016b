import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { DocumentWithExtrasProvider } from '../core/DocumentWithExtrasContext';
import { ReaderBindingsProvider, defaultPdfSettings, type ReaderBindings } from '../core/readerBindings';
import { PDFViewer } from './PDFViewer';
import { stubLayoutApis } from '../testing/layoutStubs';

function showViewer() {
  const requestNavigation = vi.fn();
  const bindings = {
    updateViewState: vi.fn(),
    createReadStat: vi.fn(),
    pdfSettings: defaultPdfSettings,
    setPdfLayout: vi.fn(),
    requestNavigation,
    clearDocumentControl: vi.fn(),
    setPageLabels: vi.fn(),
    setToolbarsOpen: vi.fn(),
    printMode: false,
    setPrintMode: vi.fn(),
    addJob: vi.fn(),
    openExternalLink: vi.fn(),
  } as unknown as ReaderBindings;
  const view = render(
    <MemoryRouter initialEntries={['/read/c1/b1']}>
      <ReaderBindingsProvider value={bindings}>
        <DocumentWithExtrasProvider>
          <input aria-label="Search this book" />
          <PDFViewer />
        </DocumentWithExtrasProvider>
      </ReaderBindingsProvider>
    </MemoryRouter>,
  );
  return { requestNavigation, field: view.getByLabelText('Search this book') };
}

describe('the page keys of the PDF viewer', () => {
  // jsdom measures nothing; the viewer only needs the observer to exist.
  beforeEach(stubLayoutApis);
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it.each([
    ['ArrowRight', 'next'],
    ['ArrowLeft', 'prev'],
  ])('Ctrl+%s on the pages asks for the %s page', (key, type) => {
    const { requestNavigation } = showViewer();
    fireEvent.keyDown(document.body, { key, ctrlKey: true });
    expect(requestNavigation).toHaveBeenCalledWith({ type });
  });

  it('leaves Ctrl+Arrow to a text field, where it moves the caret by a word', () => {
    const { requestNavigation, field } = showViewer();
    fireEvent.keyDown(field, { key: 'ArrowRight', ctrlKey: true });
    expect(requestNavigation).not.toHaveBeenCalled();
  });
});
