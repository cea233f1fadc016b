import type { Annotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, jobsActions, readerActions, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useEffect, useRef, useState } from 'react';
import { useLocation } from 'react-router';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { isReaderPositionWrite } from '../core/readerPosition';
import { pageOf } from '../notifications/parts';
import { useReadNotificationsFor } from '../notifications/useNotifications';
import { cfiOf } from './notebookEntries';
import { useNotes } from './NotesProvider';

export const NOTE_GONE = 'That note isn’t available any more. It may have been deleted or made private.';

/** What a link asks for: a note, and one of its comments. */
interface NoteLink {
  noteId: string;
  commentId: string | undefined;
}

function noteLinkOf(search: string): NoteLink | undefined {
  const params = new URLSearchParams(search);
  const noteId = params.get('note');
  return noteId ? { noteId, commentId: params.get('comment') || undefined } : undefined;
}

type LinkStep =
  /** An EPUB highlight: go to its place and open its card. */
  | { kind: 'place'; cfi: string }
  /** A PDF comment: open the page's thread at the note. */
  | { kind: 'thread'; page: number; move: boolean }
  /** Anything else: open the note's card, on its page when the book was already open. */
  | { kind: 'select'; page: number; move: boolean }
  | { kind: 'select'; page: undefined; move: false };

/**
 * How a link to a note is followed. The reader opens at the address's page by itself, so only a
 * link followed while the book was already open moves to the note's page.
 */
export function linkStep(note: Annotation, link: NoteLink, { epub, alreadyOpen }: { epub: boolean; alreadyOpen: boolean }): LinkStep {
  const cfi = cfiOf(note);
  if (epub && cfi) return { kind: 'place', cfi };
  const page = pageOf(note as Parameters<typeof pageOf>[0]);
  if (page === undefined) return { kind: 'select', page, move: false };
  return { kind: link.commentId ? 'thread' : 'select', page, move: alreadyOpen };
}

interface Visit {
  /** The address entry of the visit. */
  key: string;
  /** The first visit is the book opening at the link. */
  first: boolean;
  handled: boolean;
}

/**
 * Follows the address's `note` and `comment` (from a notification or a shared link) once per
 * visit: a change of the address by the reader recording its own place is no new visit. A note
 * not loaded yet is waited for, then asked for once in the annotations delta (it may be brand
 * new), and only then reported gone. The news about a note ends once its card or thread is open.
 */
export function DeepLinks() {
  const dispatch = useAppDispatch();
  const address = useLocation();
  const annotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const loadState = useAppSelector(annotationsSelectors.getLoadState);
  const bookId = useAppSelector((state) => readerSelectors.getReaderData(state).bookId);
  const loadedBookIds = useAppSelector(annotationsSelectors.getLoadedBookIds);
  const selected = useAppSelector(annotationsSelectors.getSelectedAnnotation);
  const { type } = useDocumentWithExtras();
  const { openThread, thread } = useNotes();
  const readNews = useReadNotificationsFor();

  const visit = useRef<Visit | undefined>(undefined);
  const fetched = useRef(new Set<string>());
  const toasted = useRef(new Set<string>());
  // Bumped when a delta asked for a missing note has answered, whatever it brought.
  const [deltaAnswers, setDeltaAnswers] = useState(0);

  const link = noteLinkOf(address.search);
  const note = link ? annotations.find((a) => a.id === link.noteId && !a.deleted) : undefined;

  useEffect(() => {
    if (!visit.current || (visit.current.key !== address.key && !isReaderPositionWrite(address.state))) {
      const first = !visit.current;
      visit.current = { key: address.key, first, handled: false };
      if (!first) {
        fetched.current = new Set();
        toasted.current = new Set();
      }
    }
    const current = visit.current;
    if (!link || current.handled) return;
    if (note) {
      current.handled = true;
      // The link is news about the note (feedback, a comment): the copy held may be older than it.
      if (!fetched.current.has(link.noteId)) void dispatch(annotationsActions.asyncActions.delta({}));
      const step = linkStep(note, link, { epub: type === 'EPUB', alreadyOpen: !current.first });
      if (step.kind === 'place') dispatch(readerActions.updateDocumentControl({ type: 'changeLocation', location: step.cfi }));
      else if (step.move) dispatch(readerActions.updateDocumentControl({ type: 'changeLocation', location: step.page }));
      // A comment opens in the page's thread strip; a note is selected, which opens its card.
      if (step.kind === 'thread') {
        openThread(step.page, note.id);
        dispatch(annotationsActions.setSelectedAnnotation(''));
      } else dispatch(annotationsActions.setSelectedAnnotation(note.id));
      return;
    }
    // Only the open book's own notes can show one missing: until the reader has named its book it
    // holds none of them, and a book opened again holds its last reading's until it reloads.
    if (loadState !== 'done' || !bookId || !loadedBookIds.includes(bookId)) return;
    if (!fetched.current.has(link.noteId)) {
      fetched.current.add(link.noteId);
      void dispatch(annotationsActions.asyncActions.delta({})).finally(() => setDeltaAnswers((n) => n + 1));
      return;
    }
    if (deltaAnswers === 0 || toasted.current.has(link.noteId)) return;
    toasted.current.add(link.noteId);
    current.handled = true;
    dispatch(jobsActions.addJob({ id: `note-gone-${link.noteId}`, description: NOTE_GONE }));
  });

  const selectedId = selected?.id || undefined;
  useEffect(() => {
    if (selectedId) readNews({ annotationId: selectedId });
  }, [selectedId, readNews]);
  const threadId = thread?.annotationId;
  useEffect(() => {
    if (threadId && threadId !== selectedId) readNews({ annotationId: threadId });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a thread expanded is news; the selection moving on is not
  }, [threadId, readNews]);

  return null;
}
