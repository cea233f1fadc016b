import type { TOCItem } from '@quillmere/data';

// The sheet's own padding; each level adds one rem to it.
const ROW_PADDING_REM = 0.75;

export interface TOCProps {
  items: TOCItem[];
  onSelect(item: TOCItem): void;
  /** How deep these entries sit in the outline; the top level is 0. */
  depth?: number;
}

/** An outline as nested rows: each level indented by 1 rem, the top-level titles bold. */
export function TOC({ items, onSelect, depth = 0 }: TOCProps) {
  return (
    <ul className="qm-m-0 qm-list-none qm-p-0">
      {items.map((item, index) => (
        <li key={`${index}-${item.title}`}>
          <button
            type="button"
            className="qm-flex qm-w-full qm-flex-col qm-items-start qm-border-0 qm-bg-transparent qm-py-1.5 qm-pr-3 qm-text-left qm-text-sm hover:qm-bg-accent"
            style={{ paddingLeft: `${ROW_PADDING_REM + depth}rem` }}
            onClick={() => onSelect(item)}
          >
            <span className={depth === 0 ? 'qm-font-semibold' : undefined}>{item.title}</span>
            {item.subtitle ? <span className="qm-text-xs qm-text-muted-foreground">{item.subtitle}</span> : null}
          </button>
          {item.items?.length ? <TOC items={item.items} onSelect={onSelect} depth={depth + 1} /> : null}
        </li>
      ))}
    </ul>
  );
}
