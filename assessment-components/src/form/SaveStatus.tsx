import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Tooltip,
  TooltipContent,
  TooltipTrigger,
  cn,
} from '@quillmere/ui';
import { AlertCircle, CheckCircle2, Download, Loader2, MoreVertical, Upload } from 'lucide-react';
import { useRef } from 'react';

export type SaveState = 'idle' | 'saving' | 'saved' | 'failed';

const STATES: Record<SaveState, { text: string; tip: string }> = {
  saving: { text: 'Saving...', tip: 'Saving your changes...' },
  saved: { text: 'Saved', tip: 'All changes saved' },
  failed: { text: 'Save failed', tip: 'Failed to save. Your changes may not be saved.' },
  idle: { text: 'Up to date', tip: 'All changes are saved' },
};

/** The save state a mutation's status stands for, once it has run at least once. */
export function saveStateOf(status: 'idle' | 'pending' | 'success' | 'error'): SaveState {
  return status === 'pending' ? 'saving' : status === 'success' ? 'saved' : status === 'error' ? 'failed' : 'idle';
}

export interface SaveStatusProps {
  state: SaveState;
  onRetry: () => void;
  onBackup: () => void;
  onRestoreFile: (file: File) => void;
  /** Sticks below the host's own bar when it has one. */
  navbarOffset: boolean;
  children?: React.ReactNode;
}

/** The bar that says whether the answers are saved, with backup and restore. */
export function SaveStatus({ state, onRetry, onBackup, onRestoreFile, navbarOffset, children }: SaveStatusProps) {
  const picker = useRef<HTMLInputElement>(null);
  const { text, tip } = STATES[state];
  const Icon = state === 'saving' ? Loader2 : state === 'failed' ? AlertCircle : CheckCircle2;
  return (
    <div
      data-testid="save-status-bar"
      className={cn(
        'qm-sticky qm-z-20 qm-flex qm-flex-wrap qm-items-center qm-gap-2 qm-rounded-lg qm-border qm-bg-background/95 qm-px-4 qm-py-2 qm-shadow-sm qm-backdrop-blur',
        navbarOffset ? 'qm-top-[70px]' : 'qm-top-0',
      )}
    >
      {children}
      <div className="qm-ml-auto qm-flex qm-flex-wrap qm-items-center qm-gap-2">
        <Tooltip>
          <TooltipTrigger asChild>
            <span
              role="status"
              data-save-state={state}
              className={cn('qm-flex qm-items-center qm-gap-1.5 qm-text-sm qm-font-medium', state === 'failed' ? 'qm-text-destructive' : 'qm-text-muted-foreground')}
            >
              <Icon className={cn('qm-h-4 qm-w-4', state === 'saving' && 'qm-animate-spin', state === 'saved' && 'qm-text-emerald-600')} aria-hidden />
              {text}
            </span>
          </TooltipTrigger>
          <TooltipContent>{tip}</TooltipContent>
        </Tooltip>
        {state === 'failed' && (
          <>
            <Button size="sm" variant="outline" onClick={onRetry}>
              Retry saving
            </Button>
            <Button size="sm" variant="ghost" onClick={onBackup}>
              Back up your work
            </Button>
          </>
        )}
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button size="icon" variant="ghost" aria-label="Backup options">
              <MoreVertical className="qm-h-4 qm-w-4" />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={onBackup}>
              <Download className="qm-h-4 qm-w-4" /> Download backup
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => picker.current?.click()}>
              <Upload className="qm-h-4 qm-w-4" /> Restore from backup
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
        <input
          ref={picker}
          type="file"
          accept=".json"
          hidden
          data-testid="restore-backup-input"
          onChange={(event) => {
            const file = event.target.files?.[0];
            event.target.value = '';
            if (file) onRestoreFile(file);
          }}
        />
      </div>
    </div>
  );
}
