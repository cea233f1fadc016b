import { createContext, useContext, type ReactNode } from 'react';
import { buildValues } from '@quillmere/common';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import { useReaderBindings } from '../../core/readerBindings';
import { createTranslateApi, type TranslateApi } from './translateApi';

let sessionApi: TranslateApi | undefined;

/** The translation client of this page's session: its book-text cache lives as long as the page. */
export function sessionTranslateApi(): TranslateApi {
  sessionApi ??= createTranslateApi({ origin: buildValues.USE_ABSOLUTE_PATH, fetch: (url, init) => vessaFetch(url, init) });
  return sessionApi;
}

const TranslateApiContext = createContext<TranslateApi | undefined>(undefined);

/** Hands a translation client to reader view in place of the session's (tests, other hosts). */
export function TranslateApiProvider({ api, children }: { api: TranslateApi; children: ReactNode }) {
  return <TranslateApiContext.Provider value={api}>{children}</TranslateApiContext.Provider>;
}

/** The translation client and the signed-in user's token to call it with. */
export function useTranslateClient(): { api: TranslateApi; token: string | undefined } {
  const api = useContext(TranslateApiContext) ?? sessionTranslateApi();
  const { accessToken } = useReaderBindings();
  return { api, token: accessToken };
}
