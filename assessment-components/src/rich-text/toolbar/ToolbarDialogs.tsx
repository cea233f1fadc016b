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
  Input,
  Label,
} from '@quillmere/ui';
import { useEffect, useId, useState } from 'react';

interface LinkDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Called with the address as typed; an empty answer or a cancel calls nothing. */
  onSubmit: (url: string) => void;
  popupProps?: Record<string, string>;
}

export function LinkDialog({ open, onOpenChange, onSubmit, popupProps }: LinkDialogProps) {
  const [url, setUrl] = useState('');
  const fieldId = useId();
  useEffect(() => {
    if (open) setUrl('');
  }, [open]);
  const submit = () => {
    onOpenChange(false);
    if (url.trim() !== '') onSubmit(url.trim());
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="qm-max-w-md" {...popupProps}>
        <DialogHeader>
          <DialogTitle>Insert link</DialogTitle>
          <DialogDescription className="qm-sr-only">The selected text will open this address.</DialogDescription>
        </DialogHeader>
        <form
          className="qm-grid qm-gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            submit();
          }}
        >
          <div className="qm-grid qm-gap-2">
            <Label htmlFor={fieldId}>Enter the URL for the link:</Label>
            <Input id={fieldId} value={url} autoFocus placeholder="https://" onChange={(event) => setUrl(event.target.value)} />
          </div>
          <DialogFooter className="qm-gap-2">
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit">OK</Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

interface ResetDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onConfirm: () => void;
}

export function ResetDialog({ open, onOpenChange, onConfirm }: ResetDialogProps) {
  return (
    <AlertDialog open={open} onOpenChange={onOpenChange}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>Reset to template</AlertDialogTitle>
          <AlertDialogDescription>
            This will replace your current answer with the original template provided. Your existing answer will be lost. Are you
            sure?
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter className="qm-gap-2">
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          <AlertDialogAction onClick={onConfirm}>Reset to template</AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
