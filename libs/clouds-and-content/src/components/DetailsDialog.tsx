import { qmLogger } from '@quillmere/common';
import type { Book } from '@quillmere/data';
import { deleteBookCache } from '@quillmere/fetch-wrapper';
import { Dialog, DialogContent, DialogTitle } from '@quillmere/ui';
import { isVessa } from '@quillmere/vessa-api';
import { useState } from 'react';
import { describeHtml } from '../model/description';
import { ConfirmationPopoverButton } from './ConfirmationPopoverButton';

export interface DetailsDialogProps {
  book: Book;
  typeLabel: string;
  isWeb: boolean;
  contentUrl: string | undefined;
  isCached: boolean;
  refreshCached: () => void;
  mayRemoveFromCloud: boolean;
  onRemoveFromCloud: () => Promise<boolean>;
  onClose: () => void;
}

export function DetailsDialog(props: DetailsDialogProps) {
  const { book, typeLabel, isWeb, contentUrl, isCached, refreshCached, mayRemoveFromCloud, onRemoveFromCloud, onClose } = props;
  const [removingCopy, setRemovingCopy] = useState(false);
  const [removing, setRemoving] = useState(false);
  const inShell = isVessa();
  const description = describeHtml(book.description);

  const removeCopy = async () => {
    setRemovingCopy(true);
    try {
      if (contentUrl && !(await deleteBookCache(contentUrl))) qmLogger.error('Failed to remove offline copy:', 'the file is still there');
    } catch (error) {
      qmLogger.error('Failed to remove offline copy:', error);
    } finally {
      setRemovingCopy(false);
      refreshCached();
    }
  };

  const removeFromCloud = async () => {
    setRemoving(true);
    try {
      if (await onRemoveFromCloud()) onClose();
    } finally {
      setRemoving(false);
    }
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined}>
        <DialogTitle>{book.title || 'No title'}</DialogTitle>
        {removing && <div role="status" aria-label="Removing" className="qm-absolute qm-inset-0 qm-bg-white/60" />}
        <dl>
          <dt>Title</dt>
          <dd>{book.title || 'No title'}</dd>
          <dt>Type</dt>
          <dd>{typeLabel}</dd>
          {book.isbn && (
            <>
              <dt>ISBN</dt>
              <dd>{book.isbn}</dd>
            </>
          )}
          {inShell && !isWeb && (
            <>
              <dt>Offline Status</dt>
              <dd>{isCached ? 'Downloaded' : 'Not downloaded'}</dd>
            </>
          )}
          <dt>Description</dt>
          <dd className="qm-max-h-[10rem] qm-overflow-y-auto">
            {description ? <div dangerouslySetInnerHTML={{ __html: description }} /> : 'No description'}
          </dd>
        </dl>
        <div className="qm-flex qm-gap-2">
          {inShell && !isWeb && isCached && (
            <ConfirmationPopoverButton
              prompt="Remove the offline copy of this book? You can re-download it later."
              backText="Cancel"
              confirmText="Yes, remove"
              disabled={removingCopy}
              onConfirm={() => void removeCopy()}
            >
              {removingCopy ? 'Removing...' : 'Remove offline copy'}
            </ConfirmationPopoverButton>
          )}
          {mayRemoveFromCloud && (
            <ConfirmationPopoverButton
              prompt="Are you sure you want to remove this book from the cloud?"
              backText="No"
              confirmText="Yes, remove it"
              disabled={removing}
              onConfirm={() => void removeFromCloud()}
            >
              Remove from cloud
            </ConfirmationPopoverButton>
          )}
        </div>
      </DialogContent>
    </Dialog>
  );
}
