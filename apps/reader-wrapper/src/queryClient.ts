import { QueryClient } from '@tanstack/react-query';

/** Queries stay fresh this long before a new visit asks the server again. */
export const QUERY_STALE_TIME_MS = 300_000;
export const QUERY_RETRIES = 2;

/**
 * The one query cache of the client, used by the assessment tiles and pages. Mutations run
 * whatever the network state: inside the shell the fetch wrapper queues a change that cannot be
 * sent, so holding it back here would only lose it.
 */
export function createAppQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: QUERY_STALE_TIME_MS, retry: QUERY_RETRIES },
      mutations: { networkMode: 'always' },
    },
  });
}
