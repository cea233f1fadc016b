import type { Annotation } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  applicationSelectors,
  authSelectors,
  booksSelectors,
  commentsActions,
  readerActions,
  readerSelectors,
  usersSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useEffect, useMemo } from 'react';
import { isPublisherOfBook, type DocumentType, type ScopeParams } from '../core/constants';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { ConnectedNotebookSidebar } from '../notes/ConnectedNotebookSidebar';
import { useRefreshNotifications } from '../notifications/useNotifications';
import { DEFAULT_SHEET_FILTER, filterTypes } from './annotationFilter';
import { AnnotationsSidebar } from './AnnotationsSidebar';
import { sheetAnnotations } from './sheetNotes';

/** The reader's annotation sheet: the notebook for PDF and EPUB books, the older sheet for every other book. */
export function ConnectedAnnotationSidebar() {
  const { type } = useDocumentWithExtras();
  if (type === 'PDF' || type === 'EPUB') return <ConnectedNotebookSidebar />;
  return <ConnectedOlderSheet />;
}

function ConnectedOlderSheet() {
  const dispatch = useAppDispatch();
  const { type } = useDocumentWithExtras();
  const open = useAppSelector((state) => applicationSelectors.getApplication(state).annotationsSidebarOpen);
  const user = useAppSelector(authSelectors.getUser);
  const scopeParams = useAppSelector(authSelectors.getScopeParams) as ScopeParams | undefined;
  const { bookId, viewState } = useAppSelector(readerSelectors.getReaderData);
  const books = useAppSelector(booksSelectors.getBooks);
  const annotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const selected = useAppSelector(annotationsSelectors.getSelectedAnnotation);
  const knownUsers = useAppSelector(usersSelectors.getKnownUsers);
  const refreshNotifications = useRefreshNotifications();
  const savedFilter = viewState?.annotationFilter;
  const savedUsers = viewState?.annotationFilterUsers;

  const book = useMemo(() => books.find((candidate) => candidate.id === bookId), [books, bookId]);
  const listed = useMemo(() => {
    if (!user.id || !bookId || !type) return [];
    return sheetAnnotations(annotations, { documentType: documentTypeOf(type), isPublisher: isPublisherOfBook(book, scopeParams), filter: savedFilter, authors: savedUsers });
  }, [annotations, user.id, bookId, type, book, scopeParams, savedFilter, savedUsers]);

  // Comments are loaded each time the sheet opens.
  useEffect(() => {
    if (open) void dispatch(commentsActions.asyncActions.get({}));
  }, [open, dispatch]);

  const close = () => dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false }));
  const choose = (annotation: Annotation) => {
    if (!annotation.type || annotation.type === 'Text') dispatch(annotationsActions.setSelectedAnnotation(annotation.id));
    dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false, toolbarsOpen: false }));
  };

  return (
    <AnnotationsSidebar
      open={open}
      onClose={close}
      annotations={listed}
      onClick={choose}
      onRefresh={() => {
        void refreshNotifications();
        if (bookId) void dispatch(annotationsActions.asyncActions.get({ filterBookIds: [bookId] }));
      }}
      selectedAnnotationId={selected?.id}
      filterCriteria={savedFilter || DEFAULT_SHEET_FILTER}
      filterByUsers={savedUsers ?? knownUsers.map((known) => known.id)}
      knownUsers={knownUsers}
      thisUser={user.id || undefined}
      enableAddAnnotation={type === 'PLAYER'}
      onAddAnnotation={() => dispatch(applicationActions.updateApplication({ annotationAddModalOpen: true }))}
      saveFilterToView={(filter, users) => void dispatch(readerActions.asyncActions.updateViewState({ annotationFilter: filter, annotationFilterUsers: users }))}
      filterAnnotationBy={(filter, users) => void dispatch(annotationsActions.asyncActions.setAnnotationFilter({ types: filterTypes(filter), users }))}
    />
  );
}

const DOCUMENT_TYPES: readonly string[] = ['PDF', 'EPUB', 'IMAGE', 'PLAYER'];
const documentTypeOf = (type: string): DocumentType => (DOCUMENT_TYPES.includes(type) ? (type as DocumentType) : 'UNKNOWN');
