import { useHasWindowFocus } from '@quillmere/common';
import type { Book, Cloud } from '@quillmere/data';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import { readerCloud } from '../core/readerCloud';
import { useAnnotationFreshness } from './annotationFreshness';
import { bookFileUrl, loadingBook, useReaderState } from './bookData';
import { parseInitialPlace } from './initialPlace';
import { useReaderPageServices } from './ReaderPageServices';
import { usePrepareDocument } from './usePrepareDocument';
import { getType } from '../core/constants';
import { preloadPdfRenderer } from '../pdf/pdfRenderer';
import { earlyPreparationUrl } from './earlyPreparation';

interface Picked {
  book?: Book;
  cloud?: Cloud;
}

/** The page of `/read/:cloudId/:bookId`: picks the book, prepares its file and mounts the reader. */
export function ReaderPage() {
  const services = useReaderPageServices();
  const { cloudId, bookId } = useParams();
  const [searchParams] = useSearchParams();
  const navigate = useNavigate();
  const books = services.useBooks();
  const clouds = services.useClouds();
  const user = services.useUser();
  const appStates = services.useAppStates();
  const serverMillisec = services.useAnnotationsServerMillisec();
  const intervalSec = services.useDeltaIntervalSec();
  const focused = useHasWindowFocus();
  const prepared = usePrepareDocument();

  const [appStatesReady, setAppStatesReady] = useState(false);
  const [picked, setPicked] = useState<Picked | undefined>(undefined);

  // The place comes from the link once per book; the viewers rewrite `p` as the reader moves.
  const p = searchParams.get('p');
  const place = useMemo(() => parseInitialPlace(p), [bookId, cloudId]); // eslint-disable-line react-hooks/exhaustive-deps -- the place is read from the link once per book

  useEffect(() => {
    // A failed request leaves the reader without a saved place; it never blocks the page.
    void services.getAppStates().catch(() => {}).finally(() => setAppStatesReady(true));
  }, []); // eslint-disable-line react-hooks/exhaustive-deps -- the app states are asked for once, when the page opens

  useEffect(() => {
    if (!bookId || !cloudId || books.length === 0) return;
    const next = readerCloud(bookId, cloudId, books, clouds, user?.id);
    // The same pick keeps its object, so the book data below is not rebuilt on every refresh.
    setPicked((previous) => (previous && previous.book === next.book && previous.cloud === next.cloud ? previous : next));
  }, [books, clouds, bookId, cloudId, user?.id]);

  const { book, cloud } = picked ?? {};
  const { reader } = useMemo(
    // eslint-disable-next-line react-hooks/rules-of-hooks -- useReaderState is a plain function despite its name; it calls no hooks
    () => (picked && appStatesReady ? useReaderState(book, cloud, appStates, user, place.initialPage, place.initialLocation) : {}),
    [picked, appStatesReady, book, cloud, appStates, user, place],
  );

  const writtenBookId = useRef<string | undefined>(undefined);
  useEffect(() => {
    if (!reader || writtenBookId.current === reader.bookId) return;
    writtenBookId.current = reader.bookId;
    const { viewState, ...metadata } = reader;
    services.setReaderBook(metadata, viewState);
  }, [reader, services]);

  // Once per book: a refreshed record with a new signed URL must not download the book again.
  const fileUrl = book ? bookFileUrl(book) : undefined;
  const preparedBookId = useRef<string | undefined>(undefined);
  const currentFileUrl = useRef(fileUrl);
  currentFileUrl.current = fileUrl;
  useEffect(() => {
    if (!book || !fileUrl || preparedBookId.current === book.id) return;
    preparedBookId.current = book.id;
    // The file whose preparation the route began, even when the record has a newer URL by now.
    const url = earlyPreparationUrl(book.id) ?? fileUrl;
    if (getType(url) === 'PDF') preloadPdfRenderer();
    void prepared.prepareDocument(url);
  }, [book, fileUrl, prepared.prepareDocument]); // eslint-disable-line react-hooks/exhaustive-deps -- once per book; a refreshed record with a new signed URL must not download it again

  useEffect(() => {
    if (!book?.id) return;
    services.getAnnotations({ filterBookIds: [book.id] });
    services.getBookmarks({ filterBookIds: [book.id] });
  }, [book?.id]); // eslint-disable-line react-hooks/exhaustive-deps -- asked for once per book, not for each new services object

  useEffect(() => {
    const prefs = appStates.find((s) => s.tags?.realm === 'UserPrefState' && s.state);
    if (prefs) services.setUserPrefs(prefs.state);
  }, [appStates]); // eslint-disable-line react-hooks/exhaustive-deps -- handed over when the app states change, not for each new services object

  useAnnotationFreshness(focused, intervalSec, serverMillisec, services.getDeltaAnnotations);

  useEffect(() => {
    services.setSubtitle(book?.title ?? '');
  }, [book?.title]); // eslint-disable-line react-hooks/exhaustive-deps -- the title is set when it changes, not for each new services object

  const { Reader } = services;
  const { prepareDocument, cancelPrepare, ...documentData } = prepared;
  return (
    <Reader
      documentData={documentData}
      book={loadingBook(book)}
      onGoBack={() => {
        cancelPrepare();
        navigate('/');
      }}
      onReload={() => void prepareDocument(currentFileUrl.current)}
      className="qm-h-full qm-w-full"
    />
  );
}
