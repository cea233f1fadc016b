import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  ScrollArea,
} from '@quillmere/ui';
import { format } from 'date-fns';
import { useState, type ReactNode } from 'react';

/** The words of the dialog; the grading screen restores its own kind of backup with other words. */
export interface RestoreDialogTexts {
  previewHeading: string;
  emptyEntry: string;
  replaceWarning: string;
}

export const ANSWER_RESTORE_TEXTS: RestoreDialogTexts = {
  previewHeading: 'Answers Preview',
  emptyEntry: 'No answer in backup',
  replaceWarning: 'All your current answers will be permanently replaced with the backup data.',
};

export interface RestorePreviewEntry {
  key: string;
  /** The question's read-only view of the backed-up value, or nothing when the backup holds none. */
  view: ReactNode | null;
  note?: string;
}

export interface RestoreBackupDialogProps {
  open: boolean;
  exportedAt: string | undefined;
  entries: RestorePreviewEntry[];
  texts?: RestoreDialogTexts;
  onBackupCurrent: () => void;
  onRestore: () => void;
  onClose: () => void;
}

/** Shows what a backup holds, offers to save the current work first, and asks twice before replacing. */
export function RestoreBackupDialog({ open, exportedAt, entries, texts = ANSWER_RESTORE_TEXTS, onBackupCurrent, onRestore, onClose }: RestoreBackupDialogProps) {
  const [confirming, setConfirming] = useState(false);
  const [downloaded, setDownloaded] = useState(false);
  const time = exportedAt && Number.isFinite(Date.parse(exportedAt)) ? format(new Date(exportedAt), "PPP 'at' p") : 'an unknown time';
  return (
    <>
      <Dialog open={open && !confirming} onOpenChange={(next) => !next && onClose()}>
        <DialogContent className="qm-max-w-2xl">
          <DialogHeader>
            <DialogTitle>Restore from backup</DialogTitle>
            <DialogDescription>Backup made on {time}</DialogDescription>
          </DialogHeader>
          <h4 className="qm-m-0 qm-text-sm qm-font-semibold">{texts.previewHeading}</h4>
          <ScrollArea className="qm-max-h-[45vh] qm-rounded-md qm-border">
            <div className="qm-flex qm-flex-col qm-gap-3 qm-p-3">
              {entries.map((entry) => (
                <div key={entry.key} className="qm-flex qm-flex-col qm-gap-1">
                  {entry.view ?? <p className="qm-m-0 qm-text-sm qm-italic qm-text-muted-foreground">{texts.emptyEntry}</p>}
                  {entry.note && <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">{entry.note}</p>}
                </div>
              ))}
            </div>
          </ScrollArea>
          <div className="qm-flex qm-items-center qm-justify-between qm-gap-3 qm-rounded-md qm-bg-muted/50 qm-p-3 qm-text-sm">
            <span>Save your current work first?</span>
            <Button
              size="sm"
              variant="outline"
              onClick={() => {
                onBackupCurrent();
                setDownloaded(true);
              }}
            >
              {downloaded ? 'Downloaded' : 'Backup'}
            </Button>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={onClose}>
              Cancel
            </Button>
            <Button onClick={() => setConfirming(true)}>Restore Backup</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <AlertDialog open={open && confirming} onOpenChange={(next) => !next && setConfirming(false)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Confirm Restore</AlertDialogTitle>
            <AlertDialogDescription>This action cannot be undone</AlertDialogDescription>
          </AlertDialogHeader>
          <p className="qm-m-0 qm-text-sm">{texts.replaceWarning}</p>
          <AlertDialogFooter>
            <AlertDialogCancel onClick={() => setConfirming(false)}>Go Back</AlertDialogCancel>
            <AlertDialogAction
              onClick={() => {
                setConfirming(false);
                onRestore();
              }}
            >
              Yes, Restore Backup
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </>
  );
}
