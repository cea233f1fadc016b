import { Checkbox } from '@quillmere/ui';
import { useId } from 'react';
import { toggleAll, toggleOne } from './annotationFilter';

export interface SelectableObject {
  id: string;
  primaryText: string;
  secondaryText?: string;
}

export interface SelectableObjectsListProps {
  /** What "Select All" chooses: "Users", "Clouds". */
  selectAllObjectName: string;
  items: readonly SelectableObject[];
  selectedItems: readonly string[];
  setSelectedItems(ids: string[]): void;
}

/** People or clouds to choose from, with a select-all row; a press on a row turns it on or off. */
export function SelectableObjectsList({ selectAllObjectName, items, selectedItems, setSelectedItems }: SelectableObjectsListProps) {
  const ids = items.map((item) => item.id);
  const all = ids.length > 0 && ids.every((id) => selectedItems.includes(id));
  return (
    <ul className="qm-m-0 qm-flex qm-max-h-64 qm-list-none qm-flex-col qm-overflow-y-auto qm-p-0">
      <Row
        primaryText={`Select All ${selectAllObjectName}`}
        strong
        checked={all}
        onToggle={() => setSelectedItems(toggleAll(selectedItems, ids))}
      />
      {items.map((item) => (
        <Row key={item.id} {...item} checked={selectedItems.includes(item.id)} onToggle={() => setSelectedItems(toggleOne(selectedItems, item.id))} />
      ))}
    </ul>
  );
}

function Row({ primaryText, secondaryText, checked, onToggle, strong }: Omit<SelectableObject, 'id'> & { checked: boolean; onToggle(): void; strong?: boolean }) {
  const id = useId();
  return (
    <li className={strong ? 'qm-border-b' : undefined}>
      <label htmlFor={id} className="qm-flex qm-cursor-pointer qm-items-center qm-gap-3 qm-rounded-md qm-px-2 qm-py-2 hover:qm-bg-muted">
        <Checkbox id={id} checked={checked} onCheckedChange={onToggle} />
        <span className="qm-flex qm-min-w-0 qm-flex-col">
          <span className={strong ? 'qm-text-sm qm-font-medium' : 'qm-truncate qm-text-sm'}>{primaryText}</span>
          {secondaryText ? <span className="qm-truncate qm-text-xs qm-text-muted-foreground">{secondaryText}</span> : null}
        </span>
      </label>
    </li>
  );
}
