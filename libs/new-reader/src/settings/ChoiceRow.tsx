import type { ReactNode } from 'react';
import { Label, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';

export interface Choice {
  value: string;
  label: string;
  /** What the choice shows, when it is not its label (its label then names it). */
  content?: ReactNode;
}

/** A named row of choices of which exactly one is on; choosing writes at once. */
export function ChoiceRow({ name, choices, value, onChoose }: { name: string; choices: Choice[]; value: string | undefined; onChoose(value: string): void }) {
  const id = `qm-setting-${name.toLowerCase().replace(/\s+/g, '-')}`;
  return (
    <div className="qm-flex qm-flex-col qm-gap-1.5">
      <Label id={id}>{name}</Label>
      <ToggleGroup
        type="single"
        variant="outline"
        size="sm"
        aria-labelledby={id}
        className="qm-justify-start qm-flex-wrap"
        value={value ?? ''}
        // A single-choice row is never emptied: pressing the chosen entry again keeps it.
        onValueChange={(next) => next && next !== value && onChoose(next)}
      >
        {choices.map((choice) => (
          <ToggleGroupItem key={choice.value} value={choice.value} aria-label={choice.content ? choice.label : undefined}>
            {choice.content ?? choice.label}
          </ToggleGroupItem>
        ))}
      </ToggleGroup>
    </div>
  );
}
