import { useQuery, type QueryClient } from '@tanstack/react-query';
import { isTransientSpeech, troubleOf, type CloudVoice, type Synthesized } from './speechApi';
import type { SpeechClient } from './speechContext';
import { useSpeechClient } from './speechContext';

const RETRIES = 3;
export const speechRetryDelay = (attempt: number) => Math.min(2000 * 2 ** attempt, 15_000);
/** A fetched sentence's audio is used again for 50 minutes (its link lasts 60). */
export const SPEECH_FRESH_MS = 50 * 60_000;
/** A private sentence is dropped a minute after nothing plays it. */
export const PRIVATE_KEEP_MS = 60_000;

export const cloudVoicesKey = (lang: string) => ['readerView', 'cloudVoices', lang.toLowerCase()] as const;
export const speechKey = (privately: boolean, voiceId: string, text: string) => ['readerView', 'speech', privately ? 'private' : 'book', voiceId, text] as const;

/** Absent and out of allowance count as no voices for the session; busy and offline are asked again. */
export function cloudVoicesQuery({ api, token }: SpeechClient, lang: string) {
  return {
    queryKey: cloudVoicesKey(lang),
    queryFn: async (): Promise<CloudVoice[]> => {
      try {
        return await api.voices(token, lang);
      } catch (error) {
        const trouble = troubleOf(error);
        if (trouble === 'absent' || trouble === 'limit') return [];
        throw error;
      }
    },
    staleTime: Infinity,
    gcTime: Infinity,
    refetchOnWindowFocus: false,
    refetchOnReconnect: true,
    retry: (failures: number, error: unknown) => failures < RETRIES && isTransientSpeech(error),
    retryDelay: speechRetryDelay,
    networkMode: 'always' as const,
  };
}

/** The cloud voices of a language, and whether an answer is in (an empty list then means none). */
export function useCloudVoicesState(lang: string, enabled = true): { voices: CloudVoice[]; settled: boolean } {
  const client = useSpeechClient();
  const query = useQuery({ ...cloudVoicesQuery(client, lang), enabled: enabled && lang !== '' });
  return { voices: query.data ?? [], settled: query.isSuccess || query.isError || !enabled };
}

export const useCloudVoices = (lang: string, enabled = true): CloudVoice[] => useCloudVoicesState(lang, enabled).voices;

/** One sentence in one voice, through the query cache: read aloud and Listen share the entries, and one request serves both. */
export function fetchSentence(queryClient: QueryClient, { api, token }: SpeechClient, text: string, voiceId: string, privately: boolean): Promise<Synthesized> {
  return queryClient.fetchQuery({
    queryKey: speechKey(privately, voiceId, text),
    queryFn: () => api.synthesize(token, text, voiceId, privately),
    staleTime: SPEECH_FRESH_MS,
    gcTime: privately ? PRIVATE_KEEP_MS : SPEECH_FRESH_MS,
    // The player moves on now; a failed fetch is tried again next time.
    retry: false,
    networkMode: 'always',
  });
}
