import type { Annotation } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  commentsActions,
  commentsSelectors,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useDrawingSession } from '../drawing/session';
import { useNotes } from '../notes/NotesProvider';
import { wholePage } from '../readerView/source/readerSource';
import { usePinnedToolbars } from '../toolbars/usePinnedToolbars';
import { useReaderView } from '../readerView/ReaderViewProvider';
import { subscribeTourHostAreas, tourHostArea, tourHostsChanged } from '../readerView/tourHost';
import { practiceNotes } from './practiceNotes';
import { PracticeQuestion } from './PracticeQuestion';
import { deletePracticeNotes, mayBePracticeNote, newestPracticeNote, practiceQuestionText, reviewPending } from './practiceReview';
import type { ReaderBookFacts } from './readerTourTypes';
import { READER_TOUR_AREA, type ReaderTourActions } from './readerTourPieces';
import { useReaderToursRunning } from './toursRunning';

/** How long the bars take to slide in, and a little more, before a step points at them. */
const BARS_SETTLE_MS = 300;
/** The question after a tour waits this long, so that it does not land on the tour's last card. */
export const PRACTICE_QUESTION_DELAY_MS = 600;

interface HostEntry {
  actions: ReaderTourActions;
  facts: ReaderBookFacts;
}

let mounted: HostEntry | undefined;

/** The reader's tour areas open now: the reader itself, and reader view inside it. */
export function readerTourHost(area: string): { actions: unknown; facts?: unknown } | undefined {
  if (area === READER_TOUR_AREA) return mounted;
  if (area === 'readerView') {
    const actions = tourHostArea('readerView');
    return actions && { actions };
  }
  return undefined;
}

/** Calls the listener whenever the reader or reader view opens or closes for the tours. */
export const subscribeReaderTourHosts = subscribeTourHostAreas;

const typeOf = (type: string | undefined): ReaderBookFacts['type'] => (type === 'PDF' ? 'pdf' : type === 'EPUB' ? 'epub' : 'other');

/**
 * Offers the open book to the guided tours once its file is known, so that a tour that has just
 * opened a book does not judge one still loading. Once no tour runs, it asks whether to keep the
 * notes a tour's practice made in this book.
 */
export function ReaderTourHost() {
  const dispatch = useAppDispatch();
  const userId = useAppSelector((state) => state.AuthState.user.id);
  const { type, extras, location } = useDocumentWithExtras();
  const { bookOptions, bookId, version } = useAppSelector(readerSelectors.getReaderData);
  const drawing = useAppSelector(annotationsSelectors.getCurrentlyDrawing) !== undefined;
  const session = useDrawingSession();
  const toolbarsOpen = useAppSelector((state) => state.ApplicationState.toolbarsOpen);
  const notes = useAppSelector(annotationsSelectors.getBookAnnotations);
  const readerView = useReaderView();
  const threads = useNotes();
  const pinned = usePinnedToolbars();
  const running = useReaderToursRunning();
  const latest = useRef({ readerView, pinned, toolbarsOpen, bookId, location, session, drawing, notes, threads });
  latest.current = { readerView, pinned, toolbarsOpen, bookId, location, session, drawing, notes, threads };
  const hasOutline = (extras.outline?.length ?? 0) > 0;

  const facts: ReaderBookFacts = useMemo(
    () => ({ type: typeOf(type), version: version ?? '', printable: bookOptions.printable, hasOutline, readerViewOpen: readerView.open }),
    [type, version, bookOptions.printable, hasOutline, readerView.open],
  );

  const actions = useMemo<ReaderTourActions>(() => {
    const practice = () => (userId ? practiceNotes(userId) : undefined);
    const bookId = () => latest.current.bookId;
    const note = (id: string): Annotation | undefined => latest.current.notes.find((held) => held.id === id && !held.deleted);
    const openCard = (id: string) => {
      if (note(id)) dispatch(annotationsActions.setSelectedAnnotation(id));
    };
    return {
      showToolbars: async () => {
        if (latest.current.pinned) return;
        if (latest.current.toolbarsOpen) return;
        dispatch(applicationActions.updateApplication({ toolbarsOpen: true }));
        await new Promise((resolve) => setTimeout(resolve, BARS_SETTLE_MS));
      },
      openReaderView: () => {
        if (type === 'PDF' && !latest.current.readerView.open) latest.current.readerView.setOpen(true);
      },
      closeReaderView: () => {
        if (latest.current.readerView.open) latest.current.readerView.setOpen(false);
      },
      openSheet: (sheet) =>
        dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: sheet === 'notebook', bookmarksSidebarOpen: sheet === 'bookmarks', tocSidebarOpen: false })),
      closeSheets: () => dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false, bookmarksSidebarOpen: false })),
      // The drawing tour shows the palette on the page being read, and ends drawing mode after.
      startDrawing: () => {
        if (latest.current.drawing) return;
        dispatch(annotationsActions.updateCurrentlyDrawing(wholePage(latest.current.location) ?? 1));
      },
      stopDrawing: () => {
        if (latest.current.drawing) latest.current.session.done();
      },
      // The first of the given pages that has notes, else the first given, else the page being read.
      openPageComments: (pages) => {
        const withNotes = pages?.find((page) => latest.current.notes.some((held) => !held.deleted && held.location?.pageNumber === page));
        const page = withNotes ?? pages?.[0] ?? wholePage(latest.current.location) ?? 1;
        latest.current.threads.openThread(page);
      },
      openNoteCard: openCard,
      openNoteComments: (id) => {
        const held = note(id);
        if (!held) return;
        const page = held.location?.pageNumber;
        // A PDF page's notes and their comments are in the strip beside the page; an EPUB note's are on its card.
        if (type === 'PDF' && typeof page === 'number') latest.current.threads.openThread(page, id);
        else openCard(id);
      },
      closeComments: () => latest.current.threads.closeThread(),
      beginPractice: () => {
        if (!userId) return;
        const book = bookId();
        const own = latest.current.notes.filter((held) => held.author === userId && held.book === book).map((held) => held.id);
        practice()?.begin(book, own);
      },
      claimPracticeNote: (noteId) => {
        const store = practice();
        if (!store || !userId) return false;
        if (noteId && store.has(noteId)) return true;
        const since = store.since();
        if (since === undefined) return false;
        const scope = { userId, bookId: bookId(), since, before: store.before() };
        // A named note is taken only when it is one this practice can have made.
        const id = noteId ? (mayBePracticeNote(note(noteId), scope) ? noteId : undefined) : newestPracticeNote(latest.current.notes, scope);
        return id ? store.claim(id) : false;
      },
      isPracticeNote: (noteId) => practice()?.has(noteId) ?? false,
      stopPractice: () => practice()?.stop(),
      hasPracticeNote: () => (practice()?.made().length ?? 0) > 0,
      practiceNoteId: () => practice()?.made().at(-1)?.id,
    };
  }, [dispatch, type, userId]);

  const known = type !== undefined;
  useEffect(() => {
    if (!known) return undefined;
    const entry: HostEntry = { actions, facts };
    mounted = entry;
    tourHostsChanged();
    return () => {
      if (mounted !== entry) return;
      mounted = undefined;
      tourHostsChanged();
    };
  }, [known, actions, facts]);

  if (!userId || !bookId) return null;
  return <PracticeAfterTour running={running} userId={userId} bookId={bookId} />;
}

const NOTHING: Annotation[] = [];

export interface PracticeAfterTourProps {
  running: boolean;
  userId: string;
  bookId: string;
}

/** With no tour running, the practice is over: its notes in this book are asked about. */
export function PracticeAfterTour({ running, userId, bookId }: PracticeAfterTourProps) {
  const dispatch = useAppDispatch();
  const notes = useAppSelector(annotationsSelectors.getAnnotations);
  const comments = useAppSelector(commentsSelectors.getComments);
  const [revision, setRevision] = useState(0);
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    if (running) return;
    const practice = practiceNotes(userId);
    practice.stop();
    practice.end();
  }, [running, userId, bookId]);

  const review = useMemo(
    () => (running ? undefined : reviewPending(practiceNotes(userId).pendingIn(bookId), notes, userId)),
    // `revision` reads the practice again after an answer.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [running, userId, bookId, notes, revision],
  );
  const forget = review?.forget.join(' ');
  useEffect(() => {
    if (forget) practiceNotes(userId).forget(forget.split(' '));
  }, [forget, userId]);
  const ask = review?.ask ?? NOTHING;

  const asking = ask.map((note) => note.id).join(' ');
  useEffect(() => {
    if (!asking) {
      setShown(false);
      setFailed(false);
      return undefined;
    }
    const timer = setTimeout(() => setShown(true), PRACTICE_QUESTION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [asking]);

  const keep = useCallback(() => {
    practiceNotes(userId).forget(ask.map((note) => note.id));
    setFailed(false);
    setRevision((n) => n + 1);
  }, [ask, userId]);

  const remove = useCallback(async () => {
    setBusy(true);
    const { deleted, failed } = await deletePracticeNotes(ask, comments, userId, {
      deleteComment: (comment) => dispatch(commentsActions.asyncActions.delete(comment)).unwrap(),
      deleteAnnotation: (note) => dispatch(annotationsActions.asyncActions.delete(note)).unwrap(),
    });
    // Only a note whose delete went through is let go; the rest are asked about again.
    practiceNotes(userId).forget(deleted);
    setBusy(false);
    setFailed(failed.length > 0);
    setRevision((n) => n + 1);
  }, [ask, comments, dispatch, userId]);

  if (!shown || !ask.length) return null;
  return <PracticeQuestion text={practiceQuestionText(ask)} busy={busy} failed={failed} onKeep={keep} onDelete={() => void remove()} />;
}
