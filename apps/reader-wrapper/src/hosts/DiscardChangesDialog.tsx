import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '@quillmere/ui';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';

/** The question's words for `count` changes that have not reached the server. */
export function discardChangesText(count: number): { title: string; description: string } {
  const changes = count === 1 ? '1 change' : `${count} changes`;
  return {
    title: 'Sign out and lose changes?',
    description: `${changes} you made on this device ${count === 1 ? 'has' : 'have'} not reached the server yet. If you sign out now, ${count === 1 ? 'it' : 'they'} will be lost.`,
  };
}

function DiscardChangesDialog({ count, onAnswer }: { count: number; onAnswer: (discard: boolean) => void }) {
  const [open, setOpen] = useState(true);
  const { title, description } = discardChangesText(count);
  const answer = (discard: boolean) => {
    setOpen(false);
    onAnswer(discard);
  };
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && answer(false)}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>{description}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel onClick={() => answer(false)}>Keep my changes</AlertDialogCancel>
          <AlertDialogAction onClick={() => answer(true)}>Sign out anyway</AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}

/**
 * Asks whether to sign out although `count` changes are still waiting to be sent; answers true
 * to sign out and lose them. The dialog lives in its own root, since sign-out may be started from
 * any screen.
 */
export function confirmDiscardChanges(count: number): Promise<boolean> {
  return new Promise((resolve) => {
    const host = document.createElement('div');
    document.body.appendChild(host);
    const root = createRoot(host);
    root.render(
      <DiscardChangesDialog
        count={count}
        onAnswer={(discard) => {
          resolve(discard);
          // Unmounted after the dialog's closing has rendered.
          setTimeout(() => {
            root.unmount();
            host.remove();
          }, 0);
        }}
      />,
    );
  });
}
