import { annotationsActions, annotationsSelectors, applicationActions, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useEffect, useMemo, useRef } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useDrawingSession } from '../drawing/session';
import { wholePage } from '../readerView/source/readerSource';
import { usePinnedToolbars } from '../toolbars/usePinnedToolbars';
import { useReaderView } from '../readerView/ReaderViewProvider';
import { subscribeTourHostAreas, tourHostArea, tourHostsChanged } from '../readerView/tourHost';
import { practiceNotes } from './practiceNotes';
import type { ReaderBookFacts } from './readerTourTypes';
import { READER_TOUR_AREA, type ReaderTourActions } from './readerTourPieces';

/** How long the bars take to slide in, and a little more, before a step points at them. */
const BARS_SETTLE_MS = 300;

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
 * opened a book does not judge one still loading.
 */
export function ReaderTourHost() {
  const dispatch = useAppDispatch();
  const userId = useAppSelector((state) => state.AuthState.user.id);
  const { type, extras, location } = useDocumentWithExtras();
  const { bookOptions, bookId, version } = useAppSelector(readerSelectors.getReaderData);
  const drawing = useAppSelector(annotationsSelectors.getCurrentlyDrawing) !== undefined;
  const session = useDrawingSession();
  const toolbarsOpen = useAppSelector((state) => state.ApplicationState.toolbarsOpen);
  const readerView = useReaderView();
  const pinned = usePinnedToolbars();
  const latest = useRef({ readerView, pinned, toolbarsOpen, bookId, location, session, drawing });
  latest.current = { readerView, pinned, toolbarsOpen, bookId, location, session, drawing };
  const hasOutline = (extras.outline?.length ?? 0) > 0;

  const facts: ReaderBookFacts = useMemo(
    () => ({ type: typeOf(type), version: version ?? '', printable: bookOptions.printable, hasOutline, readerViewOpen: readerView.open }),
    [type, version, bookOptions.printable, hasOutline, readerView.open],
  );

  const actions = useMemo<ReaderTourActions>(() => {
    const practice = () => (userId ? practiceNotes(userId) : undefined);
    const bookId = () => latest.current.bookId;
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
      // The note card and the comment strip offer their own actions once they are part of the reader.
      openNoteCard: () => undefined,
      openNoteComments: () => undefined,
      openPageComments: () => undefined,
      closeComments: () => undefined,
      beginPractice: () => practice()?.begin(bookId(), []),
      claimPracticeNote: (noteId) => (noteId ? (practice()?.claim(noteId) ?? false) : false),
      isPracticeNote: (noteId) => practice()?.has(noteId) ?? false,
      stopPractice: () => practice()?.stop(),
      hasPracticeNote: () => (practice()?.pendingIn(bookId()).length ?? 0) > 0,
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
  return null;
}
