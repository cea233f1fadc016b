import { Button, Popover, PopoverContent, PopoverTrigger } from '@quillmere/ui';
import type { LucideIcon } from 'lucide-react';
import { useEffect, useState } from 'react';
import { SelectableObjectsList, type SelectableObject } from './SelectableObjectsList';

export interface SharingManagerButtonProps {
  /** The button's words: "Users", "Clouds". */
  iconLabel: string;
  /** The picker's heading. */
  title: string;
  /** What its select-all row chooses. */
  shareWith: string;
  icon: LucideIcon;
  items: readonly SelectableObject[];
  selectedItems: readonly string[];
  onChange(ids: string[]): void;
  /** Closes the picker when it turns true. */
  forceClose?: boolean;
}

/** A button with how many are chosen, opening a picker of people or clouds to share with. */
export function SharingManagerButton({ iconLabel, title, shareWith, icon: Icon, items, selectedItems, onChange, forceClose }: SharingManagerButtonProps) {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (forceClose) setOpen(false);
  }, [forceClose]);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button type="button" variant="outline" size="sm" className="qm-gap-1.5" aria-label={`${iconLabel} (${selectedItems.length})`}>
          <Icon aria-hidden className="qm-size-4" />
          {iconLabel}
          <span className="qm-rounded-full qm-bg-muted qm-px-1.5 qm-text-xs qm-tabular-nums">{selectedItems.length}</span>
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="qm-w-80 qm-p-2" aria-label={title}>
        <p className="qm-m-0 qm-px-2 qm-pb-1 qm-pt-1 qm-text-sm qm-font-semibold">{title}</p>
        <SelectableObjectsList selectAllObjectName={shareWith} items={items} selectedItems={selectedItems} setSelectedItems={onChange} />
      </PopoverContent>
    </Popover>
  );
}
