import { Switch, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';
import { Check } from 'lucide-react';
import { useId } from 'react';
import type { Who } from './who';

export interface WhoFilterProps {
  who: Who;
  onChange(next: Who): void;
  counts: { mine: number; shared: number };
  /** "everywhere": the book's filter, for the pages and the notebook; "list": only the list it stands over. */
  scope: 'everywhere' | 'list';
  applyToPages?: { on: boolean; onChange(on: boolean): void };
}

const GROUP_NAMES = {
  everywhere: 'Whose annotations to show, on the pages and in the notebook',
  list: 'Whose notes to list here',
} as const;

const HIDDEN_TEXTS = {
  everywhere: 'Annotations are hidden. Turn on Mine or Shared with me to see them.',
  list: 'Turn on Mine or Shared with me to list them.',
} as const;

const ITEMS = [
  { key: 'mine', label: 'Mine' },
  { key: 'shared', label: 'Shared with me' },
] as const;

/** Mine and Shared with me, each on or off by itself, with how many of each there are. */
export function WhoFilter({ who, onChange, counts, scope, applyToPages }: WhoFilterProps) {
  const switchId = useId();
  const value = ITEMS.filter((item) => who[item.key]).map((item) => item.key);
  return (
    <div className="qm-flex qm-flex-col qm-gap-2">
      <ToggleGroup
        type="multiple"
        variant="outline"
        size="sm"
        className="qm-justify-start"
        aria-label={GROUP_NAMES[scope]}
        value={value}
        onValueChange={(next) => onChange({ mine: next.includes('mine'), shared: next.includes('shared') })}
      >
        {ITEMS.map(({ key, label }) => (
          <ToggleGroupItem key={key} value={key} aria-label={`${label} (${counts[key]})`} className="qm-gap-1.5 qm-px-2.5">
            {who[key] ? <Check aria-hidden className="qm-size-3.5" /> : null}
            <span>{label}</span>
            <span className="qm-tabular-nums qm-text-muted-foreground">{counts[key]}</span>
          </ToggleGroupItem>
        ))}
      </ToggleGroup>
      {applyToPages ? (
        <div className="qm-flex qm-items-start qm-gap-2">
          <Switch id={switchId} checked={applyToPages.on} onCheckedChange={applyToPages.onChange} aria-label="Apply this filter to the pages" />
          <div className="qm-flex qm-flex-col qm-text-sm">
            <label htmlFor={switchId} className="qm-font-medium">
              Apply to pages
            </label>
            <span className="qm-text-muted-foreground">
              {applyToPages.on ? 'The pages show only what is listed here.' : 'The pages show everyone’s annotations.'}
            </span>
          </div>
        </div>
      ) : null}
      {!who.mine && !who.shared ? (
        <p role="status" className="qm-text-sm qm-text-muted-foreground">
          {HIDDEN_TEXTS[scope]}
        </p>
      ) : null}
    </div>
  );
}
