import { createContext, useContext, type ReactNode } from 'react';
import { buildValues } from '@quillmere/common';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import { useReaderBindings } from '../../core/readerBindings';
import { createSpeechApi, type SpeechApi } from './speechApi';

let sessionApi: SpeechApi | undefined;

/** The speech client of this page's session. */
export function sessionSpeechApi(): SpeechApi {
  sessionApi ??= createSpeechApi({ origin: buildValues.USE_ABSOLUTE_PATH, fetch: (url, init) => vessaFetch(url, init) });
  return sessionApi;
}

const SpeechApiContext = createContext<SpeechApi | undefined>(undefined);

/** Hands a speech client to read aloud in place of the session's (tests, other hosts). */
export function SpeechApiProvider({ api, children }: { api: SpeechApi; children: ReactNode }) {
  return <SpeechApiContext.Provider value={api}>{children}</SpeechApiContext.Provider>;
}

export interface SpeechClient {
  api: SpeechApi;
  token: string | undefined;
}

/** The speech client and the signed-in user's token to call it with. */
export function useSpeechClient(): SpeechClient {
  const api = useContext(SpeechApiContext) ?? sessionSpeechApi();
  const { accessToken } = useReaderBindings();
  return { api, token: accessToken };
}
