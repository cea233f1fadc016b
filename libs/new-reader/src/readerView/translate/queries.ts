import { useMemo } from 'react';
import { useQuery } from '@tanstack/react-query';
import { isLaidBlock, itemText, type LaidItem } from '../text/layout';
import { isTransient, TranslateUnavailable, type Language, type Translation } from './translateApi';
import { useTranslateClient } from './translateContext';

/** Failures worth trying again (busy, offline) are tried three more times. */
const RETRIES = 3;
const retry = (failures: number, error: unknown) => failures < RETRIES && isTransient(error);
export const translateRetryDelay = (attempt: number) => Math.min(2000 * 2 ** attempt, 15_000);

const isAbsent = (error: unknown) => error instanceof TranslateUnavailable && error.reason === 'absent';

/**
 * The languages translation offers: none while they are on their way, and none for the rest of
 * the session when this server has no translation. Asked once per session, and again when the
 * device comes back online only after a transient failure.
 */
export function useTranslateLanguages(): { languages: Language[]; absent: boolean; settled: boolean } {
  const { api, token } = useTranslateClient();
  const query = useQuery({
    queryKey: ['readerView', 'translateLanguages'],
    queryFn: () => api.languages(token),
    staleTime: Infinity,
    gcTime: Infinity,
    refetchOnWindowFocus: false,
    refetchOnReconnect: (q) => isTransient(q.state.error),
    retry,
    retryDelay: translateRetryDelay,
    // Offline the request is still made, so the failure is known instead of waiting for ever.
    networkMode: 'always',
  });
  return { languages: query.data ?? [], absent: isAbsent(query.error), settled: query.isSuccess || query.isError };
}

export interface TranslationState {
  /** In the order of the texts; none while they are on their way. */
  results?: Translation[];
  /** The failure, once the retries are over. */
  error?: unknown;
  retry(): void;
}

/** The translations of texts into a language; a private query's results are dropped as soon as nothing shows them. */
export function useTranslation({
  texts,
  target,
  enabled,
  privately,
}: {
  texts: readonly string[];
  target: string;
  enabled: boolean;
  privately: boolean;
}): TranslationState {
  const { api, token } = useTranslateClient();
  const query = useQuery({
    queryKey: ['readerView', 'translate', target, privately, texts],
    queryFn: () => api.translate(token, texts, target, privately),
    enabled: enabled && target !== '' && texts.length > 0,
    staleTime: Infinity,
    ...(privately ? { gcTime: 0 } : {}),
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    retry,
    retryDelay: translateRetryDelay,
    networkMode: 'always',
  });
  return { results: query.data, error: query.isError ? query.error : undefined, retry: () => void query.refetch() };
}

/** Each laid-out block's translation by its key (none while on its way); each distinct text asked for once. */
export function useTranslations({
  items,
  target,
  enabled,
  privately,
}: {
  items: readonly LaidItem[];
  target: string;
  enabled: boolean;
  privately: boolean;
}): { byKey: ReadonlyMap<string, Translation>; error?: unknown; retry(): void; pending: boolean } {
  const { keys, texts } = useMemo(() => {
    const keyTexts: [string, string][] = [];
    for (const item of items) if (isLaidBlock(item)) keyTexts.push([item.key, itemText(item.parts)]);
    return { keys: keyTexts, texts: [...new Set(keyTexts.map(([, text]) => text).filter((t) => t !== ''))] };
  }, [items]);
  const state = useTranslation({ texts, target, enabled, privately });
  const byKey = useMemo(() => {
    const map = new Map<string, Translation>();
    if (!state.results) return map;
    const byText = new Map(texts.map((text, i) => [text, state.results![i]]));
    for (const [key, text] of keys) {
      const result = byText.get(text);
      if (result) map.set(key, result);
    }
    return map;
  }, [keys, texts, state.results]);
  return { byKey, error: state.error, retry: state.retry, pending: enabled && target !== '' && texts.length > 0 && !state.results && !state.error };
}
