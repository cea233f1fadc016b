import type { Annotation } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  applicationSelectors,
  authSelectors,
  cloudsSelectors,
  readerSelectors,
  usersSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useMemo } from 'react';
import { isAnnotationShared } from '../highlights/filterAnnoByOptions';
import { AnnotationModal } from './AnnotationModal';
import { newMediaNote, updatedMediaNote, type MediaNoteValues } from './sheetNotes';

/** What both dialogs need from the store; they show only inside a cloud, with a user and a book. */
function useNoteContext() {
  const userId = useAppSelector((state) => authSelectors.getUser(state).id) || undefined;
  const { bookId, cloudId } = useAppSelector(readerSelectors.getReaderData);
  const knownClouds = useAppSelector(cloudsSelectors.getKnownClouds);
  const knownUsers = useAppSelector(usersSelectors.getKnownUsers);
  const ready = !!userId && !!bookId && !!cloudId;
  return { userId: userId ?? '', bookId: bookId ?? '', ready, dialog: { cloudId: cloudId ?? '', knownClouds, knownUsers } };
}

/** "Add": a new note on the open media book. */
export function ConnectedAnnotationAddModal() {
  const dispatch = useAppDispatch();
  const open = useAppSelector((state) => applicationSelectors.getApplication(state).annotationAddModalOpen);
  const { userId, bookId, ready, dialog } = useNoteContext();
  if (!ready) return null;
  const close = () => dispatch(applicationActions.updateApplication({ annotationAddModalOpen: false }));
  return (
    <AnnotationModal
      open={open}
      onClose={close}
      {...dialog}
      ctaText="Add"
      noteRequired
      onSuccess={(values) => dispatch(annotationsActions.asyncActions.add(newMediaNote({ values, userId, bookId, selection: undefined, now: new Date() }))).unwrap()}
    />
  );
}

/** "Update": the annotation chosen in the sheet. */
export function ConnectedAnnotationUpdateModal() {
  const dispatch = useAppDispatch();
  const open = useAppSelector((state) => applicationSelectors.getApplication(state).annotationUpdateModalOpen);
  const selected = useAppSelector(annotationsSelectors.getSelectedAnnotation) as Annotation | undefined;
  const { ready, dialog } = useNoteContext();
  const initialValues = useMemo(() => (selected ? updateValues(selected) : undefined), [selected]);
  if (!ready || !selected) return null;
  const close = () => dispatch(applicationActions.updateApplication({ annotationUpdateModalOpen: false }));
  return (
    <AnnotationModal
      open={open}
      onClose={close}
      {...dialog}
      ctaText="Update"
      initialValues={initialValues}
      noteRequired={selected.bookType === 'MEDIA'}
      noColor={!selected.location}
      onSuccess={(values: MediaNoteValues) => dispatch(annotationsActions.asyncActions.update(updatedMediaNote(selected, values, new Date()))).unwrap()}
    />
  );
}

function updateValues(annotation: Annotation): Partial<MediaNoteValues> {
  const text = annotation.type === 'Text' || !annotation.type ? annotation.text : undefined;
  return {
    note: typeof text === 'string' ? text : '',
    annotatedText: annotation.selectedText || undefined,
    color: annotation.color || undefined,
    shared: isAnnotationShared(annotation),
    visibleInClouds: [...(annotation.visibleInClouds ?? [])],
    visibleToUsers: [...(annotation.visibleToUsers ?? [])],
  };
}
