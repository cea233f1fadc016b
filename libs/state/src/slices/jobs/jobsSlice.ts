import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';

/** A user-facing message; every job in `jobs` shows as a toast until the toast closes. */
export interface Job {
  id: string;
  name?: string;
  description: string;
}

export interface AsyncJob {
  id: string;
  [field: string]: unknown;
}

export interface JobsStateT {
  jobs: Record<string, Job>;
  asyncJobs: Record<string, AsyncJob>;
}

export const initialJobsState: JobsStateT = { jobs: {}, asyncJobs: {} };

type MapKey = keyof JobsStateT;

/** The five map actions, the same for toasts and for server job records. */
function mapReducers<K extends MapKey>(key: K) {
  type Item = JobsStateT[K][string];
  return {
    set(state: JobsStateT, action: PayloadAction<Record<string, Item>>) {
      (state[key] as Record<string, Item>) = action.payload;
    },
    addMany(state: JobsStateT, action: PayloadAction<Item[]>) {
      for (const item of action.payload) (state[key] as Record<string, Item>)[item.id] = item;
    },
    addOne(state: JobsStateT, action: PayloadAction<Item>) {
      (state[key] as Record<string, Item>)[action.payload.id] = action.payload;
    },
    remove(state: JobsStateT, action: PayloadAction<string>) {
      delete state[key][action.payload];
    },
    update(state: JobsStateT, action: PayloadAction<Partial<Item> & { id: string }>) {
      const held = (state[key] as Record<string, Item>)[action.payload.id];
      if (held) Object.assign(held, action.payload);
    },
  };
}

const jobs = mapReducers('jobs');
const asyncJobs = mapReducers('asyncJobs');

const jobsSlice = createSlice({
  name: 'jobs',
  initialState: initialJobsState,
  reducers: {
    setJobs: jobs.set,
    addJobs: jobs.addMany,
    addJob: jobs.addOne,
    deleteJob: jobs.remove,
    updateJob: jobs.update,
    setAsyncJobs: asyncJobs.set,
    addAsyncJobs: asyncJobs.addMany,
    addAsyncJob: asyncJobs.addOne,
    deleteAsyncJob: asyncJobs.remove,
    updateAsyncJob: asyncJobs.update,
  },
});

export const jobsReducer = jobsSlice.reducer;
export const jobsActions = { ...jobsSlice.actions, asyncActions: {} };
export const jobsSelectors = {
  getJobs: (state: RootState) => state.JobsState.jobs,
  getAsyncJobs: (state: RootState) => state.JobsState.asyncJobs,
};
