import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '@quillmere/ui';
import { ChevronDown, GraduationCap, Lock, Users, type LucideIcon } from 'lucide-react';
import type { CSSProperties } from 'react';
import { AUDIENCES, type Audience } from './audience';

const ICONS: Record<Audience, LucideIcon> = { private: Lock, teachers: GraduationCap, class: Users };
const MIXED_WHO = 'They aren’t all shared the same way.';

/** Marks the menu, which is drawn outside the card: a press in it is not a press away from the card. */
export const AUDIENCE_MENU_ATTRIBUTE = 'data-audience-menu';

export interface AudienceMenuProps {
  value: Audience | 'mixed';
  options: readonly Audience[];
  onChange(audience: Audience): void;
  /** Words such as "this note" or "these 3 items". */
  subject: string;
  style?: CSSProperties;
  disabled?: boolean;
}

/** Who can see a note or items: a button showing the audience, opening a menu of the ones offered. */
export function AudienceMenu({ value, options, onChange, subject, style, disabled }: AudienceMenuProps) {
  const current = AUDIENCES.find((a) => a.value === value);
  const Icon = current ? ICONS[current.value] : Users;
  const label = current?.label ?? 'Mixed';
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger
        type="button"
        disabled={disabled}
        aria-label={`Who can see ${subject}: ${current ? current.label : 'not all the same'}`}
        title={current?.who ?? MIXED_WHO}
        data-audience={value}
        style={style}
        className={cn(
          'qm-inline-flex qm-h-7 qm-items-center qm-gap-1.5 qm-rounded-full qm-border qm-px-2 qm-text-xs qm-font-medium qm-transition-colors',
          '[@media(pointer:coarse)]:qm-h-10 focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring disabled:qm-opacity-50',
          value === 'private'
            ? 'qm-border-border qm-bg-background qm-text-foreground hover:qm-bg-muted'
            : 'qm-border-[hsl(var(--notes-accent)/0.35)] qm-bg-[hsl(var(--notes-accent)/0.1)] qm-text-[hsl(var(--notes-accent))] hover:qm-bg-[hsl(var(--notes-accent)/0.16)]',
        )}
      >
        <Icon aria-hidden className="qm-h-3.5 qm-w-3.5" />
        <span>{label}</span>
        <ChevronDown aria-hidden className="qm-h-3 qm-w-3 qm-opacity-60" />
      </DropdownMenuTrigger>
      <DropdownMenuContent
        align="end"
        className="qm-w-60 qm-z-[1300]"
        {...{ [AUDIENCE_MENU_ATTRIBUTE]: '' }}
        // The page under the menu would take a press in it as a press away (and deselect).
        onPointerDown={(event: React.PointerEvent) => event.stopPropagation()}
        onMouseDown={(event: React.MouseEvent) => event.stopPropagation()}
        onClick={(event: React.MouseEvent) => event.stopPropagation()}
      >
        <DropdownMenuLabel className="qm-text-xs qm-font-semibold qm-text-muted-foreground">{`Who can see ${subject}`}</DropdownMenuLabel>
        <DropdownMenuRadioGroup value={value} onValueChange={(next: string) => onChange(next as Audience)}>
          {AUDIENCES.filter((a) => options.includes(a.value)).map((audience) => {
            const ItemIcon = ICONS[audience.value];
            return (
              <DropdownMenuRadioItem key={audience.value} value={audience.value} className="qm-items-start qm-py-2 qm-pl-8">
                <ItemIcon aria-hidden className="qm-mt-0.5 qm-h-4 qm-w-4 qm-shrink-0 qm-text-[hsl(var(--notes-accent))]" />
                <span className="qm-flex qm-flex-col">
                  <span className="qm-font-medium">{audience.label}</span>
                  <span className="qm-text-xs qm-text-muted-foreground">{audience.who}</span>
                </span>
              </DropdownMenuRadioItem>
            );
          })}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
