import type { Annotation } from '@quillmere/data';
import { annotationsSelectors, applicationActions, applicationSelectors, authSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useMemo } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { Notebook } from './Notebook';
import { ITEM_TYPES } from './threads';

const ITEMS = new Set<string>(ITEM_TYPES);

/** A publisher's published annotation belongs to the book itself; only its author lists it as an item. */
const isPublished = (annotation: Annotation) => annotation.options?.type === 'Publisher' && annotation.options?.status === 'Published';

/** The notebook of a PDF or EPUB book, on the application store: the reader's annotation sheet. */
export function ConnectedNotebookSidebar() {
  const dispatch = useAppDispatch();
  const { type } = useDocumentWithExtras();
  const open = useAppSelector((state) => applicationSelectors.getApplication(state).annotationsSidebarOpen);
  const userId = useAppSelector((state) => authSelectors.getUser(state).id) || undefined;
  const annotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const enhanced = useMemo(
    () => (type === 'PDF' ? annotations.filter((a) => ITEMS.has(a.type ?? '') && (!isPublished(a) || a.author === userId)) : []),
    [annotations, type, userId],
  );

  if (type !== 'PDF' && type !== 'EPUB') return null;
  return (
    <Notebook
      open={open}
      enhanced={enhanced}
      epub={type === 'EPUB'}
      onClose={() => dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false }))}
    />
  );
}
