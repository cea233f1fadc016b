import type { Annotation, Comment } from '@quillmere/data';
import {
  annotationsActions,
  applicationActions,
  authSelectors,
  cloudsSelectors,
  commentsActions,
  commentsSelectors,
  usersSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useMemo } from 'react';
import { CardComments, type CommentManagement } from '../highlights/CardComments';
import { newComment } from '../highlights/highlightRecord';
import { mayDeleteNote, mayEditNote, mayReview } from '../notes/review';
import { AnnotationItem } from './AnnotationItem';

const ADMIN = 'Admin';

/** An item drawn on a page is edited on its page in drawing mode; a note in the note dialog. */
export const editsOnPage = (annotation: Annotation) =>
  !!annotation.type && annotation.type !== 'Text' && annotation.version !== '2' && typeof annotation.location?.pageNumber === 'number';

/** One card of the older sheet, on the application store. */
export function ConnectedAnnotationItem({ annotation, selected, onClick, now }: { annotation: Annotation; selected: boolean; onClick(): void; now: Date }) {
  const dispatch = useAppDispatch();
  const user = useAppSelector(authSelectors.getUser);
  const users = useAppSelector(usersSelectors.getUsers);
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  const allComments = useAppSelector(commentsSelectors.getComments);
  const comments = useMemo(() => allComments.filter((comment) => comment.subjectId === annotation.id && !comment.deleted), [allComments, annotation.id]);
  const userId = user.id || undefined;
  const admin = user.role === ADMIN;

  const edit = () => {
    dispatch(annotationsActions.setSelectedAnnotation(annotation.id));
    if (editsOnPage(annotation)) {
      dispatch(annotationsActions.updateCurrentTool('Select'));
      dispatch(annotationsActions.updateCurrentlyDrawing(annotation.location?.pageNumber));
      dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: false }));
    } else {
      dispatch(applicationActions.updateApplication({ annotationUpdateModalOpen: true }));
    }
  };
  const remove = () => {
    void dispatch(annotationsActions.asyncActions.delete(annotation));
    dispatch(annotationsActions.setSelectedAnnotation(undefined));
  };

  const manage = useMemo<CommentManagement>(
    () => ({
      mayChange: (comment: Comment) => admin || (!!userId && comment.authorId === userId),
      update: async (comment: Comment, text: string) => {
        const time = new Date().toISOString();
        try {
          await dispatch(commentsActions.asyncActions.update({ ...comment, text, updated: time, clientUpdated: time })).unwrap();
          return true;
        } catch {
          return false;
        }
      },
      remove: (comment: Comment) => void dispatch(commentsActions.asyncActions.delete(comment)),
    }),
    [admin, userId, dispatch],
  );
  const send = async (text: string) => {
    if (!userId) return false;
    try {
      await dispatch(commentsActions.asyncActions.add(newComment({ highlightId: annotation.id, userId, text, now: new Date() }))).unwrap();
      return true;
    } catch {
      return false;
    }
  };

  return (
    <AnnotationItem
      annotation={annotation}
      author={users.find((candidate) => candidate.id === annotation.author)}
      userId={userId}
      selected={selected}
      commentCount={comments.length}
      reviewer={mayReview(user, annotation, clouds)}
      now={now}
      onClick={onClick}
      onEdit={admin || mayEditNote(user, annotation) ? edit : undefined}
      onDelete={admin || mayDeleteNote(user, annotation, clouds) ? remove : undefined}
      comments={<CardComments highlightId={annotation.id} comments={comments} userId={userId} users={users} send={send} manage={manage} placeholder="Write a comment..." />}
    />
  );
}
