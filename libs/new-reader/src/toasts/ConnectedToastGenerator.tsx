import { jobsActions, jobsSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useMemo } from 'react';
import { ToastGenerator } from './ToastGenerator';

/** The jobs slice's messages as toasts; a toast that closes deletes its job. */
export function ConnectedToastGenerator() {
  const dispatch = useAppDispatch();
  const held = useAppSelector(jobsSelectors.getJobs);
  const jobs = useMemo(() => Object.values(held), [held]);
  return <ToastGenerator jobs={jobs} onClose={(id) => dispatch(jobsActions.deleteJob(id))} />;
}
