import { Select as UiSelect, SelectContent, SelectItem, SelectTrigger, SelectValue, cn } from '@quillmere/ui';

export interface SelectOption {
  label: string;
  value: string | number;
}

export interface SelectProps {
  options: SelectOption[];
  onSelect?: (value: string, option: SelectOption) => void;
  value?: string | number;
  defaultValue?: string | number;
  placeholder?: string;
  fullWidth?: boolean;
  matchWidth?: boolean;
  className?: string;
  'aria-label'?: string;
}

/** The option shown as selected: the one matching `value`, else `defaultValue`, else the first (compared as text). */
export function selectedOption(options: SelectOption[], value?: string | number, defaultValue?: string | number) {
  const find = (wanted: string | number | undefined) =>
    wanted === undefined ? undefined : options.find((option) => String(option.value) === String(wanted));
  return find(value) ?? find(defaultValue) ?? options[0];
}

export function Select({ options, onSelect, value, defaultValue, placeholder, fullWidth, matchWidth, className, ...aria }: SelectProps) {
  const selected = selectedOption(options, value, defaultValue);
  return (
    <UiSelect
      value={selected ? String(selected.value) : undefined}
      onValueChange={(next) => {
        const option = options.find((candidate) => String(candidate.value) === next);
        if (option) onSelect?.(next, option);
      }}
    >
      <SelectTrigger className={cn(!fullWidth && 'qm-w-auto', className)} aria-label={aria['aria-label']}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent className={cn(matchWidth && 'qm-w-[var(--radix-select-trigger-width)]')}>
        {options.map((option) => (
          <SelectItem key={String(option.value)} value={String(option.value)}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </UiSelect>
  );
}
