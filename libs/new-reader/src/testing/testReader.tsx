import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useEffect, type ReactNode } from 'react';
import { render } from '@testing-library/react';
import { Provider } from 'react-redux';
import { vi } from 'vitest';
import type { TOCItem, ViewState } from '@quillmere/data';
import { authActions, readerActions, type AuthUser, type QuillmereStore, type ReaderData } from '@quillmere/state';
import { DocumentWithExtrasProvider, useDocumentWithExtras, type DocumentWithExtrasValue } from '../core/DocumentWithExtrasContext';
import { ReaderBindingsProvider } from '../core/readerBindings';
import { useLocalReaderBindings } from './localReaderBindings';
import { readerStore } from './readerStore';
export { stubLayoutApis } from './layoutStubs';

/** A store that answers every request with an empty result; the toolbar tests read what it holds. */
export const toolbarStore = (): QuillmereStore => readerStore().store;

export function signIn(store: QuillmereStore, id = 'u1') {
  store.dispatch(authActions.setUser({ id, access_token: 'token', role: 'Student' } as AuthUser));
}

export function openBook(store: QuillmereStore, data: Partial<ReaderData> = {}) {
  store.dispatch(readerActions.updateReaderData({ bookId: 'b1', cloudId: 'c1', title: 'Plants', ...data }));
}

/** The demo book's labels: two roman front pages, then arabic from 1. */
export const DEMO_LABELS = ['i', 'ii', '1', '2', '3', '4'].map((label, i) => ({ value: String(i + 1), label }));

export interface ReaderSeed {
  type?: string;
  location?: string;
  outline?: TOCItem[];
}

/** Writes the document's type, place and outline into the reader context, as the viewers do. */
function Seed({ type, location, outline, onContext }: ReaderSeed & { onContext?(value: DocumentWithExtrasValue): void }) {
  const context = useDocumentWithExtras();
  onContext?.(context);
  const { setType, setLocation, setOutline } = context;
  useEffect(() => {
    setType(type);
    if (location !== undefined) setLocation(location);
    if (outline) setOutline(outline);
  }, [type, location, outline, setType, setLocation, setOutline]);
  return null;
}

function Reader({ children, onSaveViewState }: { children: ReactNode; onSaveViewState?(state: ViewState): void }) {
  const bindings = useLocalReaderBindings({ onSaveViewState });
  return (
    <ReaderBindingsProvider value={bindings}>
      <DocumentWithExtrasProvider>{children}</DocumentWithExtrasProvider>
    </ReaderBindingsProvider>
  );
}

/**
 * Renders reader chrome inside the store and the reader's document context. `context()` answers
 * the context as last rendered, so a test can read the applied zoom or place.
 */
export function renderInReader(
  ui: ReactNode,
  { store, seed = { type: 'PDF', location: '1' }, onSaveViewState = vi.fn() }: { store: QuillmereStore; seed?: ReaderSeed; onSaveViewState?(state: ViewState): void },
) {
  let latest: DocumentWithExtrasValue | undefined;
  const queries = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const result = render(
    <Provider store={store}>
      <QueryClientProvider client={queries}>
        <Reader onSaveViewState={onSaveViewState}>
          <Seed {...seed} onContext={(value) => (latest = value)} />
          {ui}
        </Reader>
      </QueryClientProvider>
    </Provider>,
  );
  return { ...result, context: () => latest! };
}

/** Makes `window.matchMedia` answer the queries as a screen of the given width would. */
export function screenWidth(width: number) {
  vi.stubGlobal('matchMedia', (query: string) => {
    const min = /min-width:\s*(\d+)px/.exec(query);
    const max = /max-width:\s*(\d+)px/.exec(query);
    const matches = (!min || width >= Number(min[1])) && (!max || width <= Number(max[1]));
    return { matches, media: query, addEventListener() {}, removeEventListener() {} };
  });
}
