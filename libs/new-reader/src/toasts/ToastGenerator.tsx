import type { Job } from '@quillmere/state';
import { Button } from '@quillmere/ui';
import { X } from 'lucide-react';
import { useEffect, useRef } from 'react';

/** How long a toast shows before its job is deleted. */
export const TOAST_DURATION_MS = 3000;

export interface ToastGeneratorProps {
  jobs: Job[];
  /** Called once per toast, when it times out or is closed, with its job's id. */
  onClose(id: string): void;
}

function Toast({ job, onClose }: { job: Job; onClose(id: string): void }) {
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const closed = useRef(false);
  const close = () => {
    if (closed.current) return;
    closed.current = true;
    onCloseRef.current(job.id);
  };
  // The timer belongs to the job: a new render of the list does not start it again.
  useEffect(() => {
    const timer = setTimeout(close, TOAST_DURATION_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the timer belongs to the job: a new render of the list does not start it again
  }, [job.id]);

  return (
    <div
      role="status"
      className="qm-pointer-events-auto qm-flex qm-max-w-md qm-items-center qm-gap-3 qm-rounded-md qm-bg-neutral-900 qm-py-2 qm-pl-4 qm-pr-2 qm-text-sm qm-text-white qm-shadow-lg"
    >
      <span className="qm-flex-1">{job.description}</span>
      <Button
        variant="ghost"
        size="icon"
        className="qm-h-7 qm-w-7 qm-text-white hover:qm-bg-white/10 hover:qm-text-white"
        aria-label="Close"
        onClick={close}
      >
        <X className="qm-h-4 qm-w-4" aria-hidden />
      </Button>
    </div>
  );
}

/** Each job as a dark toast in an area centred at the bottom of the reader. */
export function ToastGenerator({ jobs, onClose }: ToastGeneratorProps) {
  if (jobs.length === 0) return null;
  return (
    <div
      aria-live="polite"
      className="qm-pointer-events-none qm-fixed qm-inset-x-0 qm-bottom-20 qm-z-[60] qm-flex qm-flex-col qm-items-center qm-gap-2 qm-px-4"
    >
      {jobs.map((job) => (
        <Toast key={job.id} job={job} onClose={onClose} />
      ))}
    </div>
  );
}
