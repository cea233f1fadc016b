import '@quillmere/ui/styles.css';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import type { DocumentControlActions } from '@quillmere/data';
import {
  ConnectedReaderView,
  NewReader,
  ReaderBindingsProvider,
  ReaderViewProvider,
  useDocumentWithExtras,
  useReaderView,
  type ReaderViewTarget,
} from '@quillmere/new-reader';
import { useLocalReaderBindings } from '@quillmere/new-reader/testing';

// The reader with reader view on a page of its own, with local state in place of the
// application store. The query string gives the book, the user, the user's modules and the access
// token for the platform's language services; the test drives it through window.__readerView.
const query = new URLSearchParams(window.location.search);
const src = query.get('src') ?? '/books/reader-view-sampler-v1.pdf';

declare global {
  interface Window {
    __readerView: {
      openAt(target: ReaderViewTarget): void;
      setOpen(open: boolean): void;
      navigate(action: DocumentControlActions): void;
      location(): string | undefined;
      setUser(id: string): void;
    };
  }
}

function Probe({ setUser }: { setUser(id: string): void }) {
  const view = useReaderView();
  const context = useDocumentWithExtras();
  const api = (window.__readerView ??= {} as Window['__readerView']);
  api.openAt = view.openAt;
  api.setOpen = view.setOpen;
  api.location = () => context.location;
  api.setUser = setUser;
  return null;
}

function Page() {
  const [userId, setUser] = useState(query.get('user') ?? 'user-a');
  const bindings = useLocalReaderBindings({
    bookId: 'book-under-test',
    userId,
    bookTitle: 'Reader View Sampler',
    userPermissions: (query.get('modules') ?? 'Immersive,TTS').split(',').filter(Boolean),
  });
  const withToken = { ...bindings, userId, accessToken: query.get('token') ?? undefined };
  (window.__readerView ??= {} as Window['__readerView']).navigate = bindings.requestNavigation;
  const [documentData] = useState({ type: 'PDF' as const, data: src, loading: false, progress: 0 });
  return (
    <ReaderBindingsProvider value={withToken}>
      <NewReader
        documentData={documentData}
        book={{ title: 'Reader View Sampler' }}
        slots={{ providers: [ReaderViewProvider], readerView: <ConnectedReaderView />, floating: <Probe setUser={setUser} /> }}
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
