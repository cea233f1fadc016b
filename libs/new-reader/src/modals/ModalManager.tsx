import { applicationActions, applicationSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import type { ReactNode } from 'react';
import { ConnectedBookmarkForm } from './ConnectedBookmarkForm';
import { ConnectedDictionaryDialog } from './ConnectedDictionaryDialog';
import type { BookmarkSelection } from './bookmarkRecord';

export interface ModalManagerProps {
  /** The reader's current text selection, once the reader publishes one. */
  selectionState?: BookmarkSelection;
  /** The further dialogs that stand beside the bookmark dialog and the dictionary (the annotation dialogs). */
  children?: ReactNode;
}

/** The reader's dialogs, each driven by its flag in the application slice. */
export function ModalManager({ selectionState, children }: ModalManagerProps = {}) {
  const dispatch = useAppDispatch();
  const { bookmarkModalOpen, dictionaryPopoverOpen } = useAppSelector(applicationSelectors.getApplication);
  const closeBookmark = () => dispatch(applicationActions.updateApplication({ bookmarkModalOpen: false }));

  return (
    <>
      <ConnectedBookmarkForm
        open={bookmarkModalOpen}
        selectionState={selectionState}
        onSuccess={() => {
          // The page is bookmarked; the selection it was made from has done its job.
          selectionState?.clearSelection?.();
          window.getSelection()?.removeAllRanges();
          closeBookmark();
        }}
        onCancel={closeBookmark}
      />
      <ConnectedDictionaryDialog
        open={dictionaryPopoverOpen}
        selectionState={selectionState}
        onClose={() => dispatch(applicationActions.updateApplication({ dictionaryPopoverOpen: false }))}
      />
      {children}
    </>
  );
}
