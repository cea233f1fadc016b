import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import {
  ConnectedReaderView,
  NewReader,
  ReaderBindingsProvider,
  ReaderViewProvider,
  loadPageBlocks,
  pageBlocks,
  rawPageText,
  useDocumentWithExtras,
  useReaderView,
} from '@quillmere/new-reader';
import { useLocalReaderBindings } from '@quillmere/new-reader/testing';
import { marginKeys } from '../../../libs/new-reader/src/readerView/text/furniture';

// The reader with reader view, opened straight into reader view at the page given by p; the
// benchmark reads the timings it leaves on window.__readerViewBench.
const query = new URLSearchParams(window.location.search);
const src = query.get('src') ?? '';
const target = Number(query.get('p') ?? '1');

declare global {
  interface Window {
    __readerViewBench: { documentAt?: number; rebuild?(pages: number[], repeat: number): Promise<{ page: number; ms: number; fetchMs: number }[]> };
  }
}
window.__readerViewBench = {};

function OpenAtTarget() {
  const { pdfDocument } = useDocumentWithExtras();
  const view = useReaderView();
  useEffect(() => {
    if (!pdfDocument) return;
    window.__readerViewBench.documentAt = performance.now();
    view.openAt({ page: target });
    // How long rebuilding one page takes once its text and its neighbours' are in: the margin
    // keys of the four neighbours and the page's own paragraphs.
    window.__readerViewBench.rebuild = async (pages, repeat) => {
      const results = [];
      for (const page of pages) {
        const fetchStart = performance.now();
        await loadPageBlocks(pdfDocument, page);
        const fetchMs = performance.now() - fetchStart;
        const own = await rawPageText(pdfDocument, page);
        const around = await Promise.all([page - 2, page - 1, page + 1, page + 2].map((p) => rawPageText(pdfDocument, p)));
        const start = performance.now();
        for (let i = 0; i < repeat; i++) {
          const repeated = new Set<string>();
          for (const text of around) for (const key of marginKeys(text.items, text.pageHeight, text.pageBottom)) repeated.add(key);
          pageBlocks(own.items, { page, pageHeight: own.pageHeight, pageBottom: own.pageBottom, repeatedMargins: repeated });
        }
        results.push({ page, ms: (performance.now() - start) / repeat, fetchMs });
      }
      return results;
    };
    // Once per document.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pdfDocument]);
  return null;
}

function Page() {
  const bindings = useLocalReaderBindings({ bookId: 'bench', userId: 'bench', bookTitle: 'Bench', userPermissions: ['Immersive'] });
  const [documentData] = useState({ type: 'PDF' as const, data: src, loading: false, progress: 0 });
  return (
    <ReaderBindingsProvider value={bindings}>
      <NewReader
        documentData={documentData}
        book={{ title: 'Bench' }}
        slots={{ providers: [ReaderViewProvider], readerView: <ConnectedReaderView />, floating: <OpenAtTarget /> }}
      />
    </ReaderBindingsProvider>
  );
}

createRoot(document.getElementById('root')!).render(
  <QueryClientProvider client={new QueryClient()}>
    <BrowserRouter>
      <Page />
    </BrowserRouter>
  </QueryClientProvider>,
);
