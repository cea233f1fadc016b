import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  buttonVariants,
} from '@quillmere/ui';
import { useRef } from 'react';

export interface ConfirmDialogProps {
  open: boolean;
  title: string;
  message: string;
  confirmText: string;
  /** The confirming button is red: it removes or throws something away. */
  destructive?: boolean;
  onConfirm(): void;
  /** Escape, the Cancel button and a press outside. */
  onCancel(): void;
}

/** A question asked before something that cannot be taken back. */
export function ConfirmDialog({ open, title, message, confirmText, destructive, onConfirm, onCancel }: ConfirmDialogProps) {
  // The confirming button closes the dialog too; that close is not a Cancel.
  const confirmed = useRef(false);
  return (
    <AlertDialog
      open={open}
      onOpenChange={(next) => {
        if (next) return;
        if (!confirmed.current) onCancel();
        confirmed.current = false;
      }}
    >
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>{message}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          <AlertDialogAction
            className={destructive ? buttonVariants({ variant: 'destructive' }) : undefined}
            onClick={() => {
              confirmed.current = true;
              onConfirm();
            }}
          >
            {confirmText}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
