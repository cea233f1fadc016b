import { authSelectors, readerSelectors, useAppSelector } from '@quillmere/state';
import { useOptionalDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useOptionalNotes } from '../notes/NotesProvider';
import { wholePage } from '../readerView/source/readerSource';
import { canAddResource } from './drawingAccess';

/** Whether this user may put images and clips on this book's pages, and the page in view. */
export function useCanAddResource(): { allowed: boolean; page: number } {
  const document = useOptionalDocumentWithExtras();
  const notes = useOptionalNotes();
  const user = useAppSelector(authSelectors.getUser);
  const { version } = useAppSelector(readerSelectors.getReaderData);
  const allowed = canAddResource({
    isTeacher: !!notes?.isTrainer || user.role === 'Teacher',
    isPdf: document?.type === 'PDF',
    annotationVersion: version,
    permissions: user.permissions,
  });
  return { allowed, page: (document && wholePage(document.location)) ?? 1 };
}
