import { brandName, buildValues } from '@quillmere/common';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import { authSelectors, booksActions, booksSelectors, saveOwnContent, tagsSelectors, uploadFile, useAppDispatch, useAppSelector, type OwnContentTransport } from '@quillmere/state';
import { isVessa } from '@quillmere/vessa-api';
import { QueryClient, useMutation } from '@tanstack/react-query';
import { useCallback } from 'react';
import { uploadMedia as runUpload } from './mediaUpload';

const transport = (): OwnContentTransport => ({
  fetch: (input, init) => vessaFetch(input, init),
  apiOrigin: buildValues.USE_ABSOLUTE_PATH || window.location.origin,
});

// Uploads keep no cache of their own worth sharing; one client serves every reader.
let uploads: QueryClient | undefined;
const uploadClient = () => (uploads ??= new QueryClient({ defaultOptions: { mutations: { retry: false } } }));

interface UploadArgs {
  file: File;
  title: string;
  signal: AbortSignal;
}

/**
 * The user's own content to choose media from, the tags, and an upload that puts a file into
 * that content (no clouds) and answers the new item, whose download address becomes the link.
 */
export function useMediaContent() {
  const dispatch = useAppDispatch();
  const mediaContent = useAppSelector(booksSelectors.getBooks);
  const tagsContent = useAppSelector(tagsSelectors.getTags);
  const token = useAppSelector(authSelectors.getUser)?.access_token ?? undefined;
  const { mutateAsync } = useMutation(
    {
      mutationFn: ({ file, title, signal }: UploadArgs) =>
        runUpload(
          {
            token,
            inApp: isVessa(),
            brand: brandName(),
            uploadFile: (bearer, body, options) => uploadFile(transport(), bearer, body, options),
            saveOwnContent: (bearer, item) => saveOwnContent(transport(), bearer, item),
            refreshBooks: () => dispatch(booksActions.asyncActions.getConnectedBooks()).unwrap(),
          },
          file,
          title,
          signal,
        ),
    },
    uploadClient(),
  );
  const uploadMedia = useCallback((file: File, title: string, signal: AbortSignal) => mutateAsync({ file, title, signal }), [mutateAsync]);
  return { mediaContent, tagsContent, uploadMedia };
}
