import { useRef } from 'react';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@quillmere/ui';
import type { BookmarkSelection } from './bookmarkRecord';
import { DictionaryPopover } from './DictionaryPopover';
import { dictionaryDescription } from './dictionaryQuery';

export interface ConnectedDictionaryDialogProps {
  open: boolean;
  selectionState?: Pick<BookmarkSelection, 'selectedText'>;
  onClose(): void;
}

/**
 * The dictionary for the selected words. The words are taken in the render in which the dialog
 * opens, so a look-up never starts with the words selected before, and let go when it closes.
 */
export function ConnectedDictionaryDialog({ open, selectionState, onClose }: ConnectedDictionaryDialogProps) {
  const captured = useRef<string | undefined>(undefined);
  if (!open) captured.current = undefined;
  else captured.current ??= (selectionState?.selectedText ?? '').trim();
  const query = captured.current ?? '';

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="qm-max-w-lg">
        <DialogHeader>
          <DialogTitle>Dictionary</DialogTitle>
          <DialogDescription>{dictionaryDescription(query)}</DialogDescription>
        </DialogHeader>
        {open && <DictionaryPopover query={query} />}
      </DialogContent>
    </Dialog>
  );
}
