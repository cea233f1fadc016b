import { qmLogger } from '@quillmere/common';
import { LoadingIcon } from '@quillmere/component-library';
import type { Book } from '@quillmere/data';
import { deleteBookCache } from '@quillmere/fetch-wrapper';
import { Dialog, DialogContent, DialogTitle } from '@quillmere/ui';
import { isVessa } from '@quillmere/vessa-api';
import { Fragment, useState, type ReactNode } from 'react';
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

  const rows: [string, ReactNode][] = [
    ['Title', book.title || 'No title'],
    ['Type', typeLabel],
    ...(book.isbn ? ([['ISBN', book.isbn]] as [string, ReactNode][]) : []),
    ...(inShell && !isWeb ? ([['Offline Status', isCached ? 'Downloaded' : 'Not downloaded']] as [string, ReactNode][]) : []),
  ];

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined} className="qm-max-w-md">
        {/* The title keeps clear of the close control in the corner. */}
        <DialogTitle className="qm-pr-8 qm-leading-snug">{book.title || 'No title'}</DialogTitle>
        {removing && (
          <div role="status" aria-label="Removing" className="qm-absolute qm-inset-0 qm-z-10 qm-flex qm-items-center qm-justify-center qm-rounded-lg qm-bg-background/70">
            <LoadingIcon position="relative" size="sm" />
          </div>
        )}
        <dl className="qm-grid qm-grid-cols-[auto_1fr] qm-gap-x-4 qm-gap-y-2 qm-text-sm">
          {rows.map(([term, value]) => (
            <Fragment key={term}>
              <dt className="qm-font-medium qm-text-muted-foreground">{term}</dt>
              <dd className="qm-min-w-0 qm-break-words">{value}</dd>
            </Fragment>
          ))}
          <dt className="qm-col-span-2 qm-font-medium qm-text-muted-foreground">Description</dt>
          <dd className="qm-col-span-2 qm-max-h-[10rem] qm-overflow-y-auto qm-rounded-md qm-border qm-bg-muted/40 qm-p-3">
            {description ? <div dangerouslySetInnerHTML={{ __html: description }} /> : 'No description'}
          </dd>
        </dl>
        {((inShell && !isWeb && isCached) || mayRemoveFromCloud) && (
          <div className="qm-flex qm-flex-wrap qm-justify-end qm-gap-2">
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
                variant="destructive"
                disabled={removing}
                onConfirm={() => void removeFromCloud()}
              >
                Remove from cloud
              </ConfirmationPopoverButton>
            )}
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
}
