import * as React from 'react';
import { cn } from '@quillmere/ui';
import { Fade } from '../transitions/Collapse.tsx';

/** A progress value is shown only once loading has gone on this long, so quick loads do not flicker. */
export const PROGRESS_DELAY_MS = 4000;

const SIZES = { xs: 20, sm: 50, lg: 120 } as const;
const DEFAULT_SIZE = 80;

export interface LoadingIconProps {
  loading?: boolean;
  position?: 'absolute' | 'relative' | 'fixed';
  backdrop?: boolean;
  size?: keyof typeof SIZES;
  progress?: number;
  className?: string;
}

export function LoadingIcon({ loading = true, position = 'absolute', backdrop, size, progress, className }: LoadingIconProps) {
  const [progressVisible, setProgressVisible] = React.useState(false);
  React.useEffect(() => {
    if (!loading) {
      setProgressVisible(false);
      return;
    }
    const timer = setTimeout(() => setProgressVisible(true), PROGRESS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [loading]);

  const pixels = size ? SIZES[size] : DEFAULT_SIZE;
  return (
    <Fade in={loading} appear remove>
      <div
        role="status"
        aria-label="Loading"
        className={cn('loading-icon qm-inset-0 qm-flex qm-flex-col qm-items-center qm-justify-center', backdrop && 'qm-bg-white/70', className)}
        style={{ position }}
      >
        <div
          className="spinner-border qm-animate-spin qm-rounded-full qm-border-primary/15 qm-border-t-primary"
          style={{ width: pixels, height: pixels, borderWidth: Math.max(2, Math.round(pixels / 12)) }}
        />
        {progressVisible && progress !== undefined && <span className="qm-mt-2 qm-text-sm qm-font-medium qm-text-muted-foreground">{Math.round(progress)}%</span>}
      </div>
    </Fade>
  );
}
