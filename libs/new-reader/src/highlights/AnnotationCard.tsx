import { trackEvent } from '@quillmere/common';
import type { TextAnnotation } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  applicationSelectors,
  authSelectors,
  cloudsSelectors,
  commentsActions,
  commentsSelectors,
  isConflict,
  jobsActions,
  pdfSelectors,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
  usersSelectors,
} from '@quillmere/state';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useSearchParams } from 'react-router';
import type { Contents } from 'epubjs';
import { getType, maxDictionaryQueryLength } from '../core/constants';
import { useEpubDocument } from '../epub/EpubDocumentContext';
import { epubPageOfCfi } from '../epub/pages';
import { audienceOf, audienceOptions, type Audience } from '../notes/audience';
import { mayDeleteNote, mayEditNote, mayReview } from '../notes/review';
import { useNotes } from '../notes/NotesProvider';
import { clearSelection as clearSelectionSignal } from '../selection/clearSignal';
import { MARKER_SIZE } from '../selection/CustomSelection';
import type { Box } from '../selection/geometry';
import { getRangeTextContent } from '../selection/rangeText';
import { useTextSelection } from '../selection/TextSelectionContext';
import { copyText } from '../toolbars/copyText';
import { skipNextToolbarToggle } from '../toolbars/toolbarToggleGuard';
import { AUDIENCE_MENU_ATTRIBUTE } from '../notes/AudienceMenu';
import { hasModule } from '../readerView/modules';
import { useTTS } from '../readerView/readAloud/useTTS';
import { useReaderView, useReaderViewOffered } from '../readerView/ReaderViewProvider';
import { CardBody, type CardMode, type ListenControls } from './CardBody';
import { CardComments } from './CardComments';
import { besideArea, contentsOfCfi, epubBoxesOnScreen } from './epubHighlight';
import { authorLabel, clipboardQuote, sharingLabel } from './cardLabels';
import { DEFAULT_COLOUR, isDrawableHighlight, knownColour, newComment, newHighlight, sameColour, type Snapshot } from './highlightRecord';
import { HighlightSaves, type HighlightForm } from './highlightSaves';
import { cardPlacement, CARD_WIDTH } from './placement';
import { ANNOTATION_POPOVER_ID } from './PDFHighlightsRenderer';
import { drawableRects, rectsOnScreen, unionBox } from './rects';
import type { DecisionResult } from './TrainerDecision';
import { useEpubSelectionSnapshot } from './useEpubSelectionSnapshot';
import { usePdfSelectionSnapshot } from './usePdfSelectionSnapshot';
import { quotePdfPage, readerViewTarget } from './quotePlace';
import { useFollowReference } from './useFollowReference';

const EMPTY_FORM: HighlightForm = { note: '', colour: DEFAULT_COLOUR, audience: 'private' };
let jobCount = 0;
const jobId = () => (typeof crypto !== 'undefined' && 'randomUUID' in crypto ? crypto.randomUUID() : `card-${Date.now()}-${++jobCount}`);

/** The text layer of a PDF page cell, if the page is drawn. */
function pdfTextLayer(pageNumber: number | undefined): HTMLElement | null {
  if (!pageNumber) return null;
  return document.querySelector<HTMLElement>(`[data-pagenumber="${pageNumber}"] .textLayer`);
}

/** The book's visible area: a section frame is many screens wide, and only one screen of it shows. */
function epubBookArea(frame: Element): DOMRect | undefined {
  return (frame.closest('.epub-container') ?? frame.parentElement)?.getBoundingClientRect();
}

/**
 * The one small window through which highlights are made and changed: it opens on a new text
 * selection and on a tapped highlight, saves without a Save button, and offers the selection's
 * actions.
 */
export function AnnotationCard() {
  const dispatch = useAppDispatch();
  const user = useAppSelector(authSelectors.getUser);
  const { bookId, cloudId, fileUrl } = useAppSelector(readerSelectors.getReaderData);
  const scale = useAppSelector((state) => pdfSelectors.getPDF(state).scale) || 1;
  const online = useAppSelector((state) => applicationSelectors.getApplication(state).online);
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  const users = useAppSelector(usersSelectors.getUsers);
  const comments = useAppSelector(commentsSelectors.getComments);
  const annotations = useAppSelector(annotationsSelectors.getAnnotations);
  const selected = useAppSelector(annotationsSelectors.getSelectedAnnotation);
  const { selectionState, customTextSelection, epubContents } = useTextSelection();
  const epub = useEpubDocument();
  const notes = useNotes();
  const [searchParams] = useSearchParams();
  const linkedComment = searchParams.get('comment');

  const bookType = getType(fileUrl);
  const isPdf = bookType === 'PDF';
  const isEpub = bookType === 'EPUB';
  const userId = user.id || undefined;
  const openCloudId = cloudId || undefined;
  const cloud = openCloudId ? clouds[openCloudId] : undefined;

  const [snapshot, setSnapshot] = useState<Snapshot>();
  const [form, setFormState] = useState<HighlightForm>(EMPTY_FORM);
  const [editing, setEditing] = useState(false);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [showComments, setShowComments] = useState(false);
  const [createdId, setCreatedId] = useState<string>();
  const [decided, setDecided] = useState<{ id: string; status: 'Approved' | 'Rejected'; note?: string }>();
  const [cardHeight, setCardHeight] = useState<number>();
  const savedText = useRef('');
  const justCreated = useRef<string | undefined>(undefined);
  const cardRef = useRef<HTMLDivElement | null>(null);
  const formRef = useRef(form);
  formRef.current = form;
  const setForm = useCallback((change: Partial<HighlightForm>) => setFormState((f) => ({ ...f, ...change })), []);

  // The current version of the selected highlight, from the list (the slice's own copy goes stale).
  const existing = useMemo<TextAnnotation | undefined>(() => {
    if (snapshot || !selected) return undefined;
    const current = annotations.find((a) => a.id === selected.id);
    return current && (isPdf || isEpub) && isDrawableHighlight(current, bookType) ? (current as TextAnnotation) : undefined;
  }, [snapshot, selected, annotations, isPdf, isEpub, bookType]);

  const annotationsRef = useRef(annotations);
  annotationsRef.current = annotations;
  // Whether the user takes part here as a student: set once the role in the open cloud is known below.
  const isStudentRef = useRef(false);
  const saves = useMemo(
    () =>
      new HighlightSaves(
        {
          add: (record) => dispatch(annotationsActions.asyncActions.add(record)).unwrap(),
          update: (record) => dispatch(annotationsActions.asyncActions.update(record)).unwrap(),
          remove: (id) => {
            const record = annotationsRef.current.find((a) => a.id === id);
            return record ? dispatch(annotationsActions.asyncActions.delete(record)).unwrap() : Promise.resolve();
          },
          current: (id) => annotationsRef.current.find((a) => a.id === id),
        },
        {
          cloudId: () => cloudIdRef.current,
          isStudent: () => isStudentRef.current,
          currentForm: () => formRef.current,
          onCreated: (id) => {
            // The store holds it: the card goes on with it as an open highlight being edited.
            justCreated.current = id;
            savedText.current = formRef.current.note.trim();
            dispatch(annotationsActions.setSelectedAnnotation(id));
            setSnapshot(undefined);
            setCreatedId(undefined);
            setEditing(true);
          },
          onCreateFailed: () => {
            setSnapshot(undefined);
            setCreatedId(undefined);
            setFormState(EMPTY_FORM);
          },
        },
      ),
    [dispatch],
  );
  const cloudIdRef = useRef(openCloudId);
  cloudIdRef.current = openCloudId;

  const resetForm = useCallback(() => {
    setFormState(EMPTY_FORM);
    setEditing(false);
    setConfirmDelete(false);
    setShowComments(false);
  }, []);

  const frameWindow = isEpub ? epubContents?.window : undefined;
  const emptySelections = useCallback(() => {
    selectionState?.clearSelection();
    clearSelectionSignal(window);
    // The book's selection lives in its section frame.
    if (frameWindow) clearSelectionSignal(frameWindow);
  }, [selectionState, frameWindow]);

  // ---- New selections ----

  const onSnapshot = useCallback(
    (next: Snapshot) => {
      setSnapshot((before) => {
        if (before?.text !== next.text) resetForm();
        return next;
      });
      setCreatedId(undefined);
      dispatch(annotationsActions.setSelectedAnnotation(''));
    },
    [dispatch, resetForm],
  );
  usePdfSelectionSnapshot({
    active: isPdf && !!userId && !!bookId,
    scale,
    cardElement: () => cardRef.current,
    selectionState,
    customTextSelection,
    onSnapshot,
  });
  const book = epub?.book;
  const pageOfCfi = useCallback((cfi: string) => epubPageOfCfi(book, cfi), [book]);
  useEpubSelectionSnapshot({
    active: isEpub && !!userId && !!bookId,
    contents: epubContents,
    pageOfCfi,
    cardElement: () => cardRef.current,
    selectionState,
    customTextSelection,
    onSnapshot,
  });

  const saveNew = useCallback(
    (colour: string, stay: boolean) => {
      if (!snapshot || !userId || !bookId || (bookType !== 'PDF' && bookType !== 'EPUB')) return;
      const record = newHighlight({
        snapshot,
        userId,
        bookId,
        bookType,
        cloudId: openCloudId,
        colour,
        note: formRef.current.note,
        audience: formRef.current.audience,
        isStudent: isStudentRef.current,
        now: new Date(),
      });
      void saves.create(record, stay).catch(() => {});
      emptySelections();
      if (stay) {
        setCreatedId(record.id);
      } else {
        setSnapshot(undefined);
        resetForm();
      }
    },
    [snapshot, userId, bookId, bookType, openCloudId, saves, emptySelections, resetForm],
  );

  // ---- Opening an existing highlight ----

  const commentsRef = useRef(comments);
  commentsRef.current = comments;
  const linkedCommentRef = useRef(linkedComment);
  linkedCommentRef.current = linkedComment;

  const existingId = existing?.id;
  useEffect(() => {
    if (!existingId) return;
    const highlight = annotationsRef.current.find((a) => a.id === existingId) as TextAnnotation | undefined;
    if (!highlight) return;
    if (justCreated.current === existingId) {
      // The highlight just made here keeps the form as the user left it.
      justCreated.current = undefined;
      return;
    }
    setEditing(false);
    setConfirmDelete(false);
    // A link to one of its comments opens the comments with it.
    setShowComments(!!linkedCommentRef.current && commentsRef.current.some((c) => c.id === linkedCommentRef.current && c.subjectId === existingId));
    setFormState({ note: highlight.text ?? '', colour: knownColour(highlight.color), audience: audienceOf(highlight, cloudIdRef.current) });
    savedText.current = (highlight.text ?? '').trim();
  }, [existingId]);

  // ---- Permissions and labels ----

  const mine = !!snapshot || (!!existing && existing.author === userId);
  const canEdit = !!snapshot || mayEditNote(user, existing);
  const admins = cloud?.admins ?? [];
  const canRemove = !!existing && (mine || (!admins.includes(existing.author) && mayDeleteNote(user, existing, clouds)));
  const isTeacherHere = notes.isTrainer;
  const isStudent = !isTeacherHere && user.role === 'Student';
  isStudentRef.current = isStudent;
  const hasTeachers = admins.some((id) => id !== userId);
  const reviewable = !!existing && mayReview(user, existing, clouds) && decided?.id !== existing.id;
  const mode: CardMode | undefined = snapshot ? (createdId ? 'making' : 'new') : existing ? (editing ? 'editing' : 'open') : undefined;
  const open = mode !== undefined && !!userId && !!bookId;

  // ---- Listening and reader view ----

  const quote = snapshot?.text ?? existing?.selectedText ?? '';
  const quotePage = quotePdfPage(isPdf, snapshot?.pageNumber, existing?.location?.pageNumber);
  const listenAllowed = hasModule(user.permissions, 'TTS');
  const readerView = useReaderView();
  const readerViewOffered = useReaderViewOffered(bookType, user.permissions);

  // ---- Leaving ----

  const leave = useCallback(() => {
    if (snapshot && createdId) {
      saves.leaveWhileCreating(formRef.current);
      setSnapshot(undefined);
      setCreatedId(undefined);
      dispatch(annotationsActions.setSelectedAnnotation(''));
      resetForm();
      return;
    }
    if (snapshot) {
      if (formRef.current.note.trim()) {
        saveNew(formRef.current.colour, false);
      } else {
        // Nothing was made: the selection goes too, so the next key or press does not open the card on it again.
        emptySelections();
        setSnapshot(undefined);
        resetForm();
      }
      return;
    }
    if (existing) {
      const note = formRef.current.note.trim();
      saves.cancelNoteTimer();
      if (editing && canEdit && note !== savedText.current) {
        savedText.current = note;
        void saves.persistEdit(existing.id, { text: note })?.catch(() => {});
      }
      saves.flushAudience();
      dispatch(annotationsActions.setSelectedAnnotation(''));
      resetForm();
    }
  }, [snapshot, createdId, existing, editing, canEdit, saves, saveNew, emptySelections, resetForm, dispatch]);

  const leaveRef = useRef(leave);
  leaveRef.current = leave;
  useEffect(() => {
    const onHide = () => leaveRef.current();
    window.addEventListener('pagehide', onHide);
    return () => {
      window.removeEventListener('pagehide', onHide);
      // Leaving the reader is a way out too: what was typed is kept.
      leaveRef.current();
    };
  }, []);

  // A press anywhere outside the card leaves it; Escape too.
  useEffect(() => {
    if (!open) return;
    const onPress = (event: PointerEvent) => {
      const target = event.target as Element | null;
      if (!target || cardRef.current?.contains(target)) return;
      // The audience menu is drawn outside the card, and the selection's handles stretch the very
      // selection the card is open on.
      if (target.closest?.('[data-tour-ui]') || target.closest?.(`[${AUDIENCE_MENU_ATTRIBUTE}]`) || target.closest?.('.qm-selection-marker')) return;
      skipNextToolbarToggle();
      leaveRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') leaveRef.current();
    };
    // The book's presses and keys happen in its section frame.
    const docs = [document, ...(frameWindow?.document ? [frameWindow.document] : [])];
    for (const doc of docs) {
      doc.addEventListener('pointerdown', onPress, true);
      doc.addEventListener('keydown', onKey);
    }
    return () => {
      for (const doc of docs) {
        doc.removeEventListener('pointerdown', onPress, true);
        doc.removeEventListener('keydown', onKey);
      }
    };
  }, [open, frameWindow]);

  // Focus moves to an opened highlight's card, and back where it was when the card closes.
  const openedId = mode === 'open' || mode === 'editing' ? existing?.id : undefined;
  useEffect(() => {
    if (!openedId) return;
    const before = document.activeElement as HTMLElement | null;
    let card = cardRef.current;
    const frame = requestAnimationFrame(() => {
      card = cardRef.current;
      card?.focus({ preventScroll: true });
    });
    return () => {
      cancelAnimationFrame(frame);
      const now = document.activeElement;
      const lost = !now || now === document.body || !!card?.contains(now) || !now.isConnected;
      if (before?.isConnected && lost) before.focus({ preventScroll: true });
    };
  }, [openedId]);

  // ---- Where it stands ----

  // An EPUB highlight stands in the frame that shows its section, measured afresh on every render,
  // since the section's text reflows with the font size and slides inside its frame.
  const rendition = epub?.rendition;
  const epubCfi = isEpub ? (snapshot?.cfi ?? (existing?.location as { range?: string } | undefined)?.range) : undefined;
  const epubPlace = useCallback(() => {
    if (!epubCfi || !rendition) return undefined;
    const shown = (rendition.getContents() as unknown as Contents[] | undefined) ?? [];
    const found = contentsOfCfi(shown, epubCfi);
    // A new selection belongs to the frame it was made in.
    if (!found || (snapshot && snapshot.reference !== found.frame)) return undefined;
    return found;
  }, [epubCfi, rendition, snapshot]);
  const reference = useCallback(
    () => (isEpub ? epubPlace()?.frame : snapshot ? snapshot.reference : pdfTextLayer(existing?.location?.pageNumber)),
    [isEpub, epubPlace, snapshot, existing?.location?.pageNumber],
  );
  const epubBoxes = useCallback((): Box[] => {
    const place = epubPlace();
    return place && epubCfi ? epubBoxesOnScreen(place.contents, place.frame, epubCfi) : [];
  }, [epubPlace, epubCfi]);
  // For an EPUB the text itself is watched: a new font size moves it without moving its frame.
  const watchBoxes = useCallback(() => JSON.stringify(unionBox(epubBoxes()) ?? null), [epubBoxes]);
  useFollowReference(open, reference, frameWindow?.document, isEpub ? watchBoxes : undefined);
  const referenceElement = open ? reference() : null;
  let shownBoxes: Box[] = [];
  if (referenceElement?.isConnected) {
    if (isEpub) {
      shownBoxes = epubBoxes();
    } else {
      const rects = snapshot ? snapshot.rects : drawableRects((existing as { data?: unknown } | undefined)?.data);
      shownBoxes = rectsOnScreen(rects, scale, referenceElement.getBoundingClientRect());
    }
  }
  let anchor = unionBox(shownBoxes);
  if (anchor && isEpub && referenceElement) {
    const area = epubBookArea(referenceElement);
    if (area && besideArea(anchor, area)) anchor = undefined;
  }
  // The reader's own selection hangs its handles below the text; the card stands clear of them.
  const handlesShown = !!snapshot?.handles;
  const placement = anchor
    ? cardPlacement({ anchor, windowWidth: window.innerWidth, windowHeight: window.innerHeight, cardHeight, below: handlesShown ? MARKER_SIZE : 0 })
    : undefined;

  // eslint-disable-next-line react-hooks/exhaustive-deps -- measured after every render (its content changes its height); set only when it changed
  useLayoutEffect(() => {
    const height = cardRef.current?.offsetHeight;
    if (height && height !== cardHeight) setCardHeight(height);
  });

  // While focus is in the note the live selection is gone: the card draws the boxes itself.
  const liveText = snapshot ? liveSelectionText(selectionState?.selectedText) : undefined;
  const drawOwnBoxes = !!snapshot && liveText !== snapshot.text;

  // ---- Actions ----

  const onNoteChange = (note: string) => {
    setForm({ note });
    if (existing && editing && canEdit) {
      const id = existing.id;
      saves.noteChanged(id, () => formRef.current.note, () => savedText.current, (text) => (savedText.current = text));
    }
  };

  const onColour = (colour: string) => {
    setForm({ colour });
    if (mode === 'new') saveNew(colour, true);
    else if (existing && canEdit && !sameColour(colour, existing.color)) void saves.persistEdit(existing.id, { color: colour })?.catch(() => {});
  };

  const onAudience = (audience: Audience) => {
    setForm({ audience });
    if (existing && canEdit) saves.chooseAudience(existing.id, audience);
  };

  const toggleEditing = () => {
    if (!existing) return;
    if (editing) {
      saves.cancelNoteTimer();
      const note = formRef.current.note.trim();
      if (note !== (existing.text ?? '').trim()) {
        savedText.current = note;
        void saves.persistEdit(existing.id, { text: note })?.catch(() => {});
      }
    }
    setEditing(!editing);
  };

  const onCopy = async () => {
    await copyText(clipboardQuote(quote));
    trackEvent('Webapp/CopyBookTextClicked');
    dispatch(jobsActions.addJob({ id: jobId(), description: 'Copied to Clipboard' }));
    leave();
  };

  const onOpenReaderView = () => {
    const target = readerViewTarget({ isEpub, pdfPage: quotePage, cfi: epubCfi, pageOfCfi, quote });
    if (target) readerView.openAt(target);
    else readerView.setOpen(true);
    leave();
    emptySelections();
  };

  const onDelete = () => {
    if (!existing) return;
    if (!confirmDelete) {
      setConfirmDelete(true);
      return;
    }
    void saves.remove(existing.id).catch(() => {});
    dispatch(annotationsActions.setSelectedAnnotation(''));
    resetForm();
  };

  const decide = async (decision: 'approve' | 'reject', feedback: string | undefined): Promise<DecisionResult> => {
    if (!existing) return 'failed';
    try {
      await dispatch(
        annotationsActions.asyncActions.review({ id: existing.id, decision, note: feedback, expectedRevision: existing.revision }),
      ).unwrap();
      setDecided({ id: existing.id, status: decision === 'approve' ? 'Approved' : 'Rejected', note: feedback });
      return 'done';
    } catch (error) {
      if (isConflict(error)) {
        void dispatch(annotationsActions.asyncActions.delta({}));
        return 'conflict';
      }
      return 'failed';
    }
  };

  const defineEnabled = !!snapshot && liveText === snapshot.text && snapshot.text.length < maxDictionaryQueryLength;
  const onDefine = () =>
    dispatch(applicationActions.updateApplication(online ? { dictionaryPopoverOpen: true } : { offlineModalOpen: true }));
  const onBookmark = () => dispatch(applicationActions.updateApplication({ bookmarkModalOpen: true }));

  const highlightComments = existing ? comments.filter((c) => c.subjectId === existing.id && !c.deleted) : [];
  const sendComment = async (text: string): Promise<boolean> => {
    if (!existing || !userId) return false;
    try {
      await dispatch(commentsActions.asyncActions.add(newComment({ highlightId: existing.id, userId, text, now: new Date() }))).unwrap();
      return true;
    } catch {
      return false;
    }
  };

  if (!open || !placement || !mode) {
    return null;
  }

  const shownModeration = decided && existing && decided.id === existing.id ? { status: decided.status, note: decided.note } : existing?.moderation;
  const audience = existing && mode === 'open' ? audienceOf(existing, openCloudId) : form.audience;
  const sheet = placement.kind === 'sheet';
  const cardBody = (listen: ListenControls | undefined) => (
    <CardBody
      mode={mode}
      form={form}
      highlight={existing}
      moderation={shownModeration}
      canEdit={canEdit}
      canRemove={canRemove}
      isStudent={isStudent}
      audience={audience}
      audienceOptions={audienceOptions(hasTeachers, audience, openCloudId)}
      authorLabel={existing ? authorLabel(existing.author, userId, users) : 'You'}
      sharingLabel={existing ? sharingLabel(existing, audienceOf(existing, openCloudId), openCloudId, cloud?.name) : ''}
      reviewer={!mine && isTeacherHere}
      mine={mine}
      reviewable={reviewable}
      decide={decide}
      confirmDelete={confirmDelete}
      commentCount={highlightComments.length}
      showComments={showComments}
      onToggleComments={isEpub && existing ? () => setShowComments((shown) => !shown) : undefined}
      comments={
        isEpub && existing && showComments ? (
          <CardComments highlightId={existing.id} comments={comments} userId={userId} users={users} send={sendComment} />
        ) : undefined
      }
      defineEnabled={defineEnabled}
      onNoteChange={onNoteChange}
      onNoteEnter={leave}
      onColour={onColour}
      onAudience={onAudience}
      onToggleEditing={toggleEditing}
      onBookmark={onBookmark}
      onDefine={onDefine}
      onCopy={() => void onCopy()}
      listen={listen}
      onOpenReaderView={readerViewOffered ? onOpenReaderView : undefined}
      onDelete={onDelete}
    />
  );

  return (
    <>
      {drawOwnBoxes && (
        <div aria-hidden className="qm-card-selection-boxes" style={{ position: 'fixed', inset: 0, pointerEvents: 'none', zIndex: 1190 }}>
          {shownBoxes.map((b, i) => (
            <div
              key={i}
              style={{ position: 'fixed', left: b.left, top: b.top, width: b.width, height: b.height, background: form.colour, opacity: 0.4 }}
            />
          ))}
        </div>
      )}
      <div
        ref={cardRef}
        id={ANNOTATION_POPOVER_ID}
        role="dialog"
        aria-label={snapshot ? 'Highlight the selected text' : 'Highlight and note'}
        tabIndex={-1}
        data-tour="reader.annotationCard"
        data-note-id={existing?.id ?? ''}
        data-hide-tour-help=""
        data-placement={placement.kind}
        className={
          sheet
            ? 'qm-annotation-card qm-fixed qm-inset-x-0 qm-bottom-0 qm-max-h-[80vh] qm-overflow-y-auto qm-rounded-t-xl qm-border-t qm-bg-popover qm-p-4 qm-text-popover-foreground qm-shadow-2xl qm-outline-none'
            : 'qm-annotation-card qm-fixed qm-rounded-xl qm-border qm-bg-popover qm-p-3 qm-text-popover-foreground qm-shadow-xl qm-outline-none'
        }
        style={{
          zIndex: 1200,
          boxSizing: 'border-box',
          ...(sheet ? {} : { left: placement.left, top: placement.top, width: CARD_WIDTH }),
        }}
        onPointerDown={(event) => {
          if (!(event.target instanceof HTMLTextAreaElement)) event.preventDefault();
        }}
        onMouseDown={(event) => {
          if (!(event.target instanceof HTMLTextAreaElement)) event.preventDefault();
        }}
        onClick={(event) => event.stopPropagation()}
      >
        {listenAllowed ? (
          <CardListen text={quote} page={quotePage}>
            {cardBody}
          </CardListen>
        ) : (
          cardBody(undefined)
        )}
      </div>
    </>
  );
}

/** Listen's voices and the book's language are looked up only while a card is open. */
function CardListen({ text, page, children }: { text: string; page: number | undefined; children(listen: ListenControls): ReactNode }) {
  const { handleListen, handleStopAudio, playingAudio } = useTTS({ disabled: false, text, page });
  return children({ playing: playingAudio, onListen: handleListen, onStop: handleStopAudio });
}

/** The selection's text as the page now shows it (empty once focus went into the note). */
function liveSelectionText(published: string | undefined): string {
  const selection = window.getSelection();
  if (selection && !selection.isCollapsed && selection.rangeCount > 0) return getRangeTextContent(selection.getRangeAt(0)).trim();
  return published?.trim() ?? '';
}
