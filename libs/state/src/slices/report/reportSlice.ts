import { createSlice } from '@reduxjs/toolkit';
import { getDeviceDescription } from '../../analytics/deviceDescription';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { getReaderAnalyticsContext } from '../../analytics/readerContext';
import { apiRequest } from '../../http/apiRequest';
import { ensureOkResponse } from '../../http/responses';
import { createAppAsyncThunk } from '../../http/thunk';
import type { RootState } from '../../store/rootState';

export interface ReadStat {
  bookID: string;
  userID: string | undefined;
  page: number;
  timeOpened: string;
  timeClosed: string;
}

export interface UserActivityRecord {
  deviceId: string;
  deviceIdSource: string;
  osName: string;
  osVersion: string;
  result: 'Success' | 'Failure';
  type: string;
  date: string;
  data: Record<string, unknown>;
}

export interface ReportStateT {
  readStats: ReadStat[];
  userActivity: UserActivityRecord[];
}

export const initialReportState: ReportStateT = { readStats: [], userActivity: [] };

export interface ReadStatArgs {
  pageStart: number;
  pageEnd: number;
  timeOpened: string;
  timeClosed: string;
}

const createReadStat = createAppAsyncThunk('reader/createReadStat', async (args: ReadStatArgs, api) => {
  const state = api.getState();
  const records: ReadStat[] = [];
  for (let page = args.pageStart; page <= args.pageEnd; page++) {
    records.push({
      bookID: state.ReaderState.readerData.bookId,
      userID: state.AuthState.user.id,
      page,
      timeOpened: args.timeOpened,
      timeClosed: args.timeClosed,
    });
  }
  for (const record of records) {
    sendGuardedEvent('Webapp/PageRead', () => {
      const duration = (Date.parse(record.timeClosed) - Date.parse(record.timeOpened)) / 1000;
      return {
        page: record.page,
        timeOpened: record.timeOpened,
        timeClosed: record.timeClosed,
        durationSeconds: Number.isFinite(duration) ? duration : 0,
        ...getReaderAnalyticsContext(state),
      };
    });
  }
  await ensureOkResponse(await apiRequest(api, { method: 'POST', path: '/api/v14/add/statistics', body: records }));
  return records;
});

export interface UserActivity {
  type: string;
  [field: string]: unknown;
}

const createUserActivity = createAppAsyncThunk(
  'reader/createUserActivity',
  async ({ type, ...data }: UserActivity, api) => {
    const record: UserActivityRecord = {
      ...(await getDeviceDescription()),
      result: 'error' in data ? 'Failure' : 'Success',
      type,
      date: api.extra.now().toISOString(),
      data,
    };
    await ensureOkResponse(await apiRequest(api, { method: 'POST', path: '/api/v14/user_activity', body: [record] }));
    return record;
  },
);

// The report shares the reader's prefix: its action types are "reader/createReadStat" and "reader/createUserActivity".
const reportSlice = createSlice({
  name: 'reader',
  initialState: initialReportState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(createReadStat.fulfilled, (state, action) => {
        state.readStats.push(...action.payload);
      })
      .addCase(createUserActivity.fulfilled, (state, action) => {
        state.userActivity.push(action.payload);
      });
  },
});

export const reportReducer = reportSlice.reducer;
export const reportActions = { asyncActions: { createReadStat, createUserActivity } };
export const reportSelectors = {
  getReadStats: (state: RootState) => state.ReportState.readStats,
  getUserActivity: (state: RootState) => state.ReportState.userActivity,
};
