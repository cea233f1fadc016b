import { createEmptyAnnotation, type OverlayAnnotation } from '@quillmere/data';
import { annotationsActions, applicationSelectors, authSelectors, booksSelectors, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@quillmere/ui';
import { isPublisherOfBook } from '../core/constants';
import { ResourceForm } from './ResourceForm';
import type { ResourceValues } from './resourceFormRules';
import { useDrawingSession } from './session';
import { useMediaContent } from './useMediaContent';

export interface AddResourceDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** The page in view. */
  pageNumber: number;
}

/** A new image or clip item from the form's values, ready to be placed on the page. */
export function resourceItem(
  values: ResourceValues,
  facts: { author: string; book: string; pageNumber: number; annoPrefs?: Record<string, Record<string, unknown> | undefined> },
): OverlayAnnotation {
  const anno = createEmptyAnnotation(values.kind, { ...facts, color: '#000000', rect: { x: 0, y: 0, width: 0, height: 0 } });
  const data: Record<string, unknown> = { ...anno.data, url: values.url, description: values.description };
  if (values.kind === 'Media') data.variant = values.variant;
  return { ...anno, options: values.options ?? anno.options, data } as OverlayAnnotation;
}

/** Whether the user publishes the open book, and so may keep a resource to its publishers. */
export function usePublisherOffered(): boolean {
  const scopeParams = useAppSelector(authSelectors.getScopeParams);
  const { bookId } = useAppSelector(readerSelectors.getReaderData);
  const book = useAppSelector((state) => booksSelectors.getBookById(state, bookId ?? undefined));
  return isPublisherOfBook(book as never, scopeParams as never);
}

/** Adds an image or clip to the page in view; drawing mode then places it in the middle. */
export function AddResourceDialog({ open, onOpenChange, pageNumber }: AddResourceDialogProps) {
  const dispatch = useAppDispatch();
  const session = useDrawingSession();
  const user = useAppSelector(authSelectors.getUser);
  const { bookId } = useAppSelector(readerSelectors.getReaderData);
  const publisherOffered = usePublisherOffered();
  const annoPrefs = useAppSelector((state) => applicationSelectors.getUserPrefs(state).annoPrefs);
  const { mediaContent, uploadMedia } = useMediaContent();
  const page = Number.isFinite(pageNumber) && pageNumber >= 1 ? Math.floor(pageNumber) : 1;

  const add = (values: ResourceValues) => {
    if (!user?.id || !bookId) return;
    const anno = resourceItem(values, { author: user.id, book: bookId, pageNumber: page, annoPrefs });
    onOpenChange(false);
    session.setPendingItem({ pageNumber: page, anno: anno as never });
    dispatch(annotationsActions.updateCurrentlyDrawing(page));
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="qm-max-w-lg" data-keeps-drawing="">
        <DialogHeader>
          <DialogTitle>Add resource</DialogTitle>
          <DialogDescription>An image, a video or audio. It goes on this page, ready to move, resize and share.</DialogDescription>
        </DialogHeader>
        {open && (
          <ResourceForm
            submitLabel="Add"
            onSubmit={add}
            onCancel={() => onOpenChange(false)}
            mediaContent={mediaContent as never}
            uploadMedia={uploadMedia}
            publisherOffered={publisherOffered}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}
