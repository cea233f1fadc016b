import { ReaderPage, ReaderPageServicesProvider } from '@quillmere/new-reader';
import { readerActions, useAppDispatch } from '@quillmere/state';
import { useCallback, useEffect } from 'react';
import { usePageContext } from '../titles/Page';
import { useStoreReaderPageServices } from './useStoreReaderPageServices';

/**
 * The reader page and the reader core, both on the application store: the part of the route
 * `/read/:cloudId/:bookId` that loads on demand. Mounted inside the frame's `Page`, whose subtitle
 * names the open book.
 */
export default function ReaderScreen() {
  const dispatch = useAppDispatch();
  const { setPageSubtitles } = usePageContext();
  const setSubtitle = useCallback((subtitle: string) => (subtitle ? setPageSubtitles(subtitle) : setPageSubtitles()), [setPageSubtitles]);
  const services = useStoreReaderPageServices(setSubtitle);

  // Leaving the reader closes the book: the next one starts from an empty reader slice.
  useEffect(() => () => void dispatch(readerActions.resetReaderData()), [dispatch]);

  return (
    <ReaderPageServicesProvider services={services}>
      <ReaderPage />
    </ReaderPageServicesProvider>
  );
}
