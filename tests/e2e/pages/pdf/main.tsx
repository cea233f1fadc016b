import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import type { DocumentControlActions, ViewState } from '@quillmere/data';
import { NewReader, ReaderBindingsProvider, useDocumentWithExtras, type PdfSettings } from '@quillmere/new-reader';
import { useLocalReaderBindings } from '@quillmere/new-reader/testing';

// The reader on a page of its own, with local state in place of the application store. The
// test drives it through window.__pdfPage: the document comes from the content host through
// this server's proxy, and every intent the reader sends is recorded for the test to read.
const query = new URLSearchParams(window.location.search);
const src = query.get('src') ?? '/books/numbered-400.pdf';
const printable = query.get('printable') === '1';

type PageApi = {
  navigate(action: DocumentControlActions): void;
  setSettings(settings: Partial<PdfSettings>): void;
  setPrintMode(on: boolean): void;
  location(): string | undefined;
  scale(): number;
  findController(): unknown;
  externalLinks: string[];
  savedViewStates: ViewState[];
};
declare global {
  interface Window {
    __pdfPage: PageApi;
  }
}

const externalLinks: string[] = [];
const savedViewStates: ViewState[] = [];

function Probe({ api }: { api: Partial<PageApi> }) {
  const context = useDocumentWithExtras();
  Object.assign(api, {
    location: () => context.location,
    scale: () => context.scale,
    findController: () => context.extras.pdfFindController,
  });
  useEffect(() => {
    (window as unknown as { __pdfFind: unknown }).__pdfFind = {
      eventBus: context.extras.eventBus,
      controller: context.extras.pdfFindController,
    };
  }, [context.extras]);
  return null;
}

function Page() {
  const bindings = useLocalReaderBindings({
    bookId: 'book-under-test',
    userId: 'user-under-test',
    bookTitle: 'Numbered Pages',
    bookOptions: { printable },
    onExternalLink: (url) => externalLinks.push(url),
    onSaveViewState: (state) => savedViewStates.push(state),
  });
  const [api] = useState<Partial<PageApi>>(() => ({ externalLinks, savedViewStates }));
  Object.assign(api, {
    navigate: bindings.requestNavigation,
    setSettings: bindings.setPdfSettings,
    setPrintMode: bindings.setPrintMode,
  });
  window.__pdfPage = api as PageApi;
  const [documentData] = useState({ type: 'PDF' as const, data: src, loading: false, progress: 0 });
  return (
    <ReaderBindingsProvider value={bindings}>
      <NewReader documentData={documentData} book={{ title: 'Numbered Pages' }} slots={{ floating: <Probe api={api} /> }} />
    </ReaderBindingsProvider>
  );
}

createRoot(document.getElementById('root')!).render(
  <BrowserRouter>
    <Page />
  </BrowserRouter>,
);
