import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
  Textarea,
} from '@quillmere/ui';
import { useEffect, useId, useState } from 'react';
import { BOOKMARK_NOTE_MAX } from './bookmarkRecord';

export interface BookmarkFormProps {
  open: boolean;
  /** The page named in the title. */
  label: string;
  /** The note the dialog starts with each time it opens. */
  initialNote: string;
  onSave(note: string): void;
  onCancel(): void;
}

/** The dialog that bookmarks a page, with an optional note. */
export function BookmarkForm({ open, label, initialNote, onSave, onCancel }: BookmarkFormProps) {
  const noteId = useId();
  const [note, setNote] = useState(initialNote);
  // Each opening starts again from the note it is given; what was typed before is not kept.
  useEffect(() => {
    if (open) setNote(initialNote.slice(0, BOOKMARK_NOTE_MAX));
  }, [open, initialNote]);

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <DialogContent>
        <form
          className="qm-grid qm-gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            onSave(note);
          }}
        >
          <DialogHeader>
            <DialogTitle>{`Bookmark page ${label}`}</DialogTitle>
            <DialogDescription>Add a note to find it by, if you like.</DialogDescription>
          </DialogHeader>
          <div className="qm-grid qm-gap-2">
            <Label htmlFor={noteId}>Note</Label>
            <Textarea
              id={noteId}
              placeholder="Note (optional)"
              maxLength={BOOKMARK_NOTE_MAX}
              value={note}
              onChange={(event) => setNote(event.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={onCancel}>
              Cancel
            </Button>
            <Button type="submit">Save</Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
