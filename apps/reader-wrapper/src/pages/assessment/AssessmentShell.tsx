import { ToolbarContainer } from '@quillmere/new-reader';
import { Button, Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '@quillmere/ui';
import { ArrowLeft, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

/** An action of the assessment toolbar: an icon button with its label as tooltip and name. */
export interface ShellAction {
  label: string;
  icon: LucideIcon;
  onClick: () => void;
}

export interface AssessmentShellProps {
  title: string;
  pageLabel?: string;
  unitCode?: string;
  cloudName?: string;
  onBack: () => void;
  actions: readonly ShellAction[];
  children: ReactNode;
}

/** Each action's room in the toolbar; the area keeps room for one even without any. */
const ACTION_WIDTH_PX = 44;

const joined = (...parts: (string | undefined)[]) => parts.filter((part) => !!part?.trim()).join(' · ');

/** The frame of every assessment page: the reader's toolbar kept open, and a heading above the page. */
export function AssessmentShell({ title, pageLabel = 'Assessment', unitCode, cloudName, onBack, actions, children }: AssessmentShellProps) {
  const heading = joined(title, pageLabel);
  const context = joined(unitCode, cloudName);
  return (
    <TooltipProvider delayDuration={400}>
      <div className="qm-flex qm-h-full qm-flex-col qm-bg-muted/30" data-testid="assessment-shell">
        <div className="qm-relative qm-h-12 qm-shrink-0">
          <ToolbarContainer isOpen className="assessment-toolbar">
            <div role="toolbar" aria-label="Assessment" className="qm-flex qm-h-12 qm-items-center qm-gap-2 qm-border-b qm-bg-background qm-px-2 qm-shadow-sm">
              <Button type="button" variant="ghost" size="icon" aria-label="Back to clouds" title="Back to clouds" onClick={onBack}>
                <ArrowLeft aria-hidden />
              </Button>
              <h1 className="qm-m-0 qm-min-w-0 qm-flex-1 qm-truncate qm-text-center qm-text-sm qm-font-semibold" title={heading}>
                {heading}
              </h1>
              <div className="qm-flex qm-items-center qm-justify-end" style={{ minWidth: ACTION_WIDTH_PX * Math.max(1, actions.length) }}>
                {actions.map(({ label, icon: Icon, onClick }) => (
                  <Tooltip key={label}>
                    <TooltipTrigger asChild>
                      <Button type="button" variant="ghost" size="icon" aria-label={label} onClick={onClick}>
                        <Icon aria-hidden />
                      </Button>
                    </TooltipTrigger>
                    <TooltipContent>{label}</TooltipContent>
                  </Tooltip>
                ))}
              </div>
            </div>
          </ToolbarContainer>
        </div>
        <main className="assessment-shell-main qm-min-h-0 qm-flex-1 qm-overflow-y-auto">
          <div className="qm-mx-auto qm-flex qm-w-full qm-max-w-5xl qm-flex-col qm-gap-4 qm-px-4 qm-py-5">
            <header className="qm-flex qm-flex-col qm-gap-1">
              {context && <p className="qm-m-0 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">{context}</p>}
              <h2 className="qm-m-0 qm-text-2xl qm-font-bold">{title}</h2>
            </header>
            {children}
          </div>
        </main>
      </div>
    </TooltipProvider>
  );
}
