import { jobsActions, jobsSelectors, useAppDispatch, useAppSelector, type Job } from '@quillmere/state';
import { Button } from '@quillmere/ui';
import { X } from 'lucide-react';
import { useEffect, useMemo, useRef } from 'react';

/** How long a toast shows on the clouds page. */
export const PAGE_TOAST_MS = 10_000;

function PageToast({ job, onClose }: { job: Job; onClose: (id: string) => void }) {
  const closed = useRef(false);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const close = () => {
    if (closed.current) return;
    closed.current = true;
    onCloseRef.current(job.id);
  };
  // The timer belongs to the job, not to a render of the list.
  useEffect(() => {
    const timer = setTimeout(close, PAGE_TOAST_MS);
    return () => clearTimeout(timer);
  }, [job.id]); // eslint-disable-line react-hooks/exhaustive-deps
  return (
    <div role="status" className="qm-pointer-events-auto qm-flex qm-w-full qm-max-w-sm qm-items-start qm-gap-3 qm-rounded-lg qm-border qm-bg-background qm-p-3 qm-shadow-lg">
      <div className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-0.5">
        <p className="qm-text-sm qm-font-semibold">{job.name}</p>
        {job.description && <p className="qm-text-sm qm-text-muted-foreground">{job.description}</p>}
      </div>
      <Button variant="ghost" size="icon" className="qm-h-7 qm-w-7 qm-shrink-0" aria-label="Close" onClick={close}>
        <X className="qm-h-4 qm-w-4" aria-hidden />
      </Button>
    </div>
  );
}

/** Every job of the jobs slice as a toast at the page's bottom right; a closed or timed-out toast removes its job. */
export function ConnectedToastGenerator() {
  const dispatch = useAppDispatch();
  const held = useAppSelector(jobsSelectors.getJobs);
  const jobs = useMemo(() => Object.values(held), [held]);
  if (jobs.length === 0) return null;
  return (
    <div aria-live="polite" className="qm-pointer-events-none qm-fixed qm-bottom-4 qm-right-4 qm-z-[60] qm-flex qm-w-[calc(100%-2rem)] qm-max-w-sm qm-flex-col qm-gap-2">
      {jobs.map((job) => (
        <PageToast key={job.id} job={job} onClose={(id) => dispatch(jobsActions.deleteJob(id))} />
      ))}
    </div>
  );
}
