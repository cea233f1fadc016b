import { Button, Popover, PopoverContent, PopoverTrigger } from '@quillmere/ui';
import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { useReaderView, type ReaderViewPanel } from '../ReaderViewProvider';

/** A press on a guided tour's card leaves the panel a tour opened. */
export const TOUR_CARD_SELECTOR = '[data-tour-card]';

/**
 * A toolbar button with its panel. The panel's open state is reader view's `panel`, so a tour
 * can open and close it.
 */
export function PanelButton({
  panel,
  label,
  icon: Icon,
  pressed,
  tour,
  panelTour,
  children,
}: {
  panel: ReaderViewPanel;
  label: string;
  icon: LucideIcon;
  pressed?: boolean;
  tour: string;
  panelTour: string;
  children: ReactNode;
}) {
  const view = useReaderView();
  const open = view.panel === panel;
  return (
    <Popover open={open} onOpenChange={(next) => view.setPanel(next ? panel : undefined)}>
      <PopoverTrigger asChild>
        <Button type="button" variant="ghost" size="icon" aria-label={label} title={label} aria-pressed={pressed} data-tour={tour} data-state-pressed={pressed ? '' : undefined}>
          <Icon aria-hidden />
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="end"
        collisionPadding={12}
        aria-label={label}
        data-tour={panelTour}
        className="qm-flex qm-max-h-[min(34rem,var(--radix-popover-content-available-height))] qm-w-80 qm-flex-col qm-gap-3 qm-overflow-y-auto qm-p-4"
        onInteractOutside={(event) => {
          if ((event.target as Element | null)?.closest?.(TOUR_CARD_SELECTOR)) event.preventDefault();
        }}
        onCloseAutoFocus={(event) => {
          if (document.querySelector(TOUR_CARD_SELECTOR)) event.preventDefault();
        }}
      >
        <h2 className="qm-m-0 qm-text-sm qm-font-semibold">{label}</h2>
        {children}
      </PopoverContent>
    </Popover>
  );
}

/** A labelled switch row of a panel, with an optional hint under the label. */
export function SwitchRow({ id, label, hint, children }: { id: string; label: ReactNode; hint?: ReactNode; children: ReactNode }) {
  return (
    <div className="qm-flex qm-items-start qm-justify-between qm-gap-3">
      <label htmlFor={id} className="qm-flex qm-flex-col qm-gap-0.5 qm-text-sm">
        <span>{label}</span>
        {hint && <span className="qm-text-xs qm-text-muted-foreground">{hint}</span>}
      </label>
      {children}
    </div>
  );
}
