import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { BrowserRouter } from 'react-router';
import { applicationActions, authActions, createQuillmereStore, type AuthUser } from '@quillmere/state';
import { DocumentWithExtrasProvider, EpubDocumentProvider, ModalManager, ReaderBindingsProvider } from '@quillmere/new-reader';
import { useLocalReaderBindings } from '@quillmere/new-reader/testing';

// The reader's dialogs on the application store, against the platform named by ?api= with the
// access token of ?token=. The test selects words through window.__dialogs and opens the
// dictionary by its flag, as the annotation card's Define does.
const query = new URLSearchParams(window.location.search);
const memory = new Map<string, string>();
const storage = {
  getItem: async (key: string) => memory.get(key) ?? null,
  setItem: async (key: string, value: string) => void memory.set(key, value),
  removeItem: async (key: string) => void memory.delete(key),
} as unknown as Storage;
const { store } = createQuillmereStore({ fetch: (input, init) => window.fetch(input, init), storage, apiOrigin: query.get('api') ?? '' });
store.dispatch(authActions.setUser({ id: 'page-user', access_token: query.get('token') ?? '' } as AuthUser));

declare global {
  interface Window {
    __dialogs: { select(text: string): void; openDictionary(): void };
  }
}

function Dialogs() {
  const bindings = useLocalReaderBindings({ bookId: 'book-under-test', userId: 'page-user' });
  const [selectedText, setSelectedText] = useState('');
  window.__dialogs = {
    select: setSelectedText,
    openDictionary: () => store.dispatch(applicationActions.updateApplication({ dictionaryPopoverOpen: true })),
  };
  return (
    <ReaderBindingsProvider value={bindings}>
      <DocumentWithExtrasProvider>
        <EpubDocumentProvider>
          <ModalManager selectionState={{ selectedText }} />
        </EpubDocumentProvider>
      </DocumentWithExtrasProvider>
    </ReaderBindingsProvider>
  );
}

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <BrowserRouter>
      <Dialogs />
    </BrowserRouter>
  </Provider>,
);
