import { Button, Popover, PopoverContent, PopoverTrigger } from '@quillmere/ui';
import { useState, type ReactNode } from 'react';

export interface ConfirmationPopoverButtonProps {
  children: ReactNode;
  prompt: string;
  backText: string;
  confirmText: string;
  requireConfirmation?: boolean;
  disabled?: boolean;
  className?: string;
  /** The look of the button that starts it: an outline unless the action deserves a warning colour. */
  variant?: 'outline' | 'destructive';
  onConfirm: () => void;
}

/** A button that asks first; without confirmation required it acts at once. */
export function ConfirmationPopoverButton({
  children,
  prompt,
  backText,
  confirmText,
  requireConfirmation = true,
  disabled,
  className,
  variant = 'outline',
  onConfirm,
}: ConfirmationPopoverButtonProps) {
  const [open, setOpen] = useState(false);
  if (!requireConfirmation) {
    return (
      <Button variant={variant} size="sm" className={className} disabled={disabled} onClick={onConfirm}>
        {children}
      </Button>
    );
  }
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button variant={variant} size="sm" className={className} disabled={disabled}>
          {children}
        </Button>
      </PopoverTrigger>
      <PopoverContent className="qm-flex qm-w-72 qm-flex-col qm-gap-3 qm-text-sm">
        <p>{prompt}</p>
        <div className="qm-flex qm-justify-end qm-gap-2">
          <Button variant="outline" size="sm" onClick={() => setOpen(false)}>
            {backText}
          </Button>
          <Button
            variant="destructive"
            size="sm"
            onClick={() => {
              setOpen(false);
              onConfirm();
            }}
          >
            {confirmText}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}
