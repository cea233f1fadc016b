import { Popover, PopoverContent, PopoverTrigger } from '@quillmere/ui';
import { useState, type ReactNode } from 'react';

export interface ConfirmationPopoverButtonProps {
  children: ReactNode;
  prompt: string;
  backText: string;
  confirmText: string;
  requireConfirmation?: boolean;
  disabled?: boolean;
  className?: string;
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
  onConfirm,
}: ConfirmationPopoverButtonProps) {
  const [open, setOpen] = useState(false);
  if (!requireConfirmation) {
    return (
      <button type="button" className={className} disabled={disabled} onClick={onConfirm}>
        {children}
      </button>
    );
  }
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button type="button" className={className} disabled={disabled}>
          {children}
        </button>
      </PopoverTrigger>
      <PopoverContent>
        <p>{prompt}</p>
        <div className="qm-flex qm-justify-end qm-gap-2">
          <button type="button" onClick={() => setOpen(false)}>
            {backText}
          </button>
          <button
            type="button"
            className="qm-bg-red-600 qm-text-white"
            onClick={() => {
              setOpen(false);
              onConfirm();
            }}
          >
            {confirmText}
          </button>
        </div>
      </PopoverContent>
    </Popover>
  );
}
