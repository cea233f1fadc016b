import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { cleanup, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DocumentWithExtrasProvider, useDocumentWithExtras } from '../../core/DocumentWithExtrasContext';
import { ReaderBindingsProvider } from '../../core/readerBindings';
import { EpubDocumentContext, type EpubDocumentValue } from '../../epub/EpubDocumentContext';
import { useLocalReaderBindings } from '../../testing/localReaderBindings';
import type { SpeechApi } from './speechApi';
import { SpeechApiProvider } from './speechContext';
import { useTTS } from './useTTS';

afterEach(cleanup);

/** A book of `type`; an EPUB's package tagged `lang`. Answers the languages the cloud voices were asked for. */
function listenIn(type: 'EPUB', lang: string | undefined) {
  const asked: string[] = [];
  const api: SpeechApi = {
    voices: vi.fn(async (_token: string | undefined, language: string) => {
      asked.push(language);
      return [];
    }),
    synthesize: () => Promise.reject(new Error('not used')),
  };
  const epub = {
    epub: type === 'EPUB' ? ({ book: { packaging: { metadata: { language: lang } } }, rendition: {} } as never) : undefined,
    setEpub: () => {},
    shownSection: undefined,
    setShownSection: () => {},
  } satisfies EpubDocumentValue;
  function Typed({ children }: { children: ReactNode }) {
    const { setType, type: shown } = useDocumentWithExtras();
    if (shown !== type) queueMicrotask(() => setType(type));
    return <>{children}</>;
  }
  function Reader({ children }: { children: ReactNode }) {
    return (
      <ReaderBindingsProvider value={useLocalReaderBindings({ onSaveViewState: () => {} })}>
        <DocumentWithExtrasProvider>
          <EpubDocumentContext.Provider value={epub}>
            <Typed>{children}</Typed>
          </EpubDocumentContext.Provider>
        </DocumentWithExtrasProvider>
      </ReaderBindingsProvider>
    );
  }
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <SpeechApiProvider api={api}>
        <Reader>{children}</Reader>
      </SpeechApiProvider>
    </QueryClientProvider>
  );
  renderHook(() => useTTS({ disabled: false, text: 'le port', page: undefined }), { wrapper });
  return asked;
}

describe('Listen’s voices', () => {
  it('are those of an EPUB’s own language, not the device’s', async () => {
    // Before the book's type is known the device's language stands in.
    const asked = listenIn('EPUB', 'fr-FR');
    await waitFor(() => expect(asked.at(-1)).toBe('fr-FR'));
  });
});
