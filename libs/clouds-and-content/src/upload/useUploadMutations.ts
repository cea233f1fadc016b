import { buildValues, qmLogger } from '@quillmere/common';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import { saveOwnContent, setOwnContentDeleted, updateOwnContent, uploadFile, type OwnContentItem, type OwnContentTransport, type UploadFileOptions } from '@quillmere/state';
import { QueryClient, useMutation } from '@tanstack/react-query';
import { createContext, useContext } from 'react';

/**
 * The upload operations' own query cache. It is handed to each mutation rather than provided
 * around the cards, where a second provider would hide the application's cache from the tiles.
 */
export const UploadQueryClientContext = createContext<QueryClient | undefined>(undefined);

export const createUploadQueryClient = () => new QueryClient({ defaultOptions: { mutations: { retry: false } } });

const transport = (): OwnContentTransport => ({
  fetch: (input, init) => vessaFetch(input, init),
  apiOrigin: buildValues.USE_ABSOLUTE_PATH || window.location.origin,
});

function tokenOf(user: { access_token?: string | null } | undefined): string {
  if (!user?.access_token) throw new Error('Not Authorized');
  return user.access_token;
}

/** Logs a failure with its own text and passes it on. */
async function logged<T>(run: () => Promise<T>): Promise<T> {
  try {
    return await run();
  } catch (error) {
    qmLogger.error(error instanceof Error ? error.message : String(error));
    throw error;
  }
}

export interface UploadRequest extends UploadFileOptions {
  file: Blob;
}

/** The upload, create, update and deleted-flag requests of the user's own content, as mutations. */
export function useUploadMutations(user: { access_token?: string | null } | undefined, own?: QueryClient) {
  const held = useContext(UploadQueryClientContext);
  const client = own ?? held ?? fallbackClient();
  const upload = useMutation({ mutationFn: ({ file, ...options }: UploadRequest) => logged(() => uploadFile(transport(), tokenOf(user), file, options)) }, client);
  const create = useMutation({ mutationFn: (item: OwnContentItem) => logged(() => saveOwnContent(transport(), tokenOf(user), item)) }, client);
  const update = useMutation(
    { mutationFn: ({ bookId, body }: { bookId: string; body: Record<string, unknown> }) => logged(() => updateOwnContent(transport(), tokenOf(user), bookId, body)) },
    client,
  );
  const setDeleted = useMutation(
    { mutationFn: ({ bookId, deleted }: { bookId: string; deleted: boolean }) => logged(() => setOwnContentDeleted(transport(), tokenOf(user), bookId, deleted)) },
    client,
  );
  return { upload, create, update, setDeleted };
}

let fallback: QueryClient | undefined;
const fallbackClient = () => (fallback ??= createUploadQueryClient());
