import { commentToApi } from '@quillmere/data';
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { deltaMerge } from '../../http/deltaMerge';
import { fetchGetAll, pageOpts, type LoadArgs } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Comment } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { applicationPlainActions } from '../application/applicationSlice';
import { createDeltaThunk } from '../deltaThunk';
import { storeServerMark } from '../loadTracking';
import { createSaveThunks } from '../saveThunks';

export interface CommentsStateT {
  comments: Comment[];
}

export const initialCommentsState: CommentsStateT = { comments: [] };

const get = createAppAsyncThunk('comment/get', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'Comments', { commentOpts: pageOpts(args, 'updated') }, args);
  storeServerMark(api.dispatch, result);
  return result.comments ?? [];
});

const delta = createDeltaThunk<Comment>({
  slice: 'comment',
  collection: 'comments',
  resultKey: 'comment',
  mark: (state) => state.ApplicationState.lastPoll.commentsServerMillisec,
  setMark: applicationPlainActions.setCommentsServerMilliSec,
});

const EVENT_NAMES = {
  add: 'Webapp/CommentCreated',
  update: 'Webapp/CommentUpdated',
  delete: 'Webapp/CommentDeleted',
} as const;

const saves = createSaveThunks<Comment>({
  slice: 'comment',
  entity: 'comment',
  apiForm: (comment) => commentToApi(comment),
  // The event tells how long the comment is, never what it says.
  event: (verb, comment) =>
    sendGuardedEvent(EVENT_NAMES[verb], () => ({
      subjectType: comment.subjectType,
      subjectId: comment.subjectId,
      length: comment.text?.length ?? 0,
      id: comment.id,
    })),
});

const commentsSlice = createSlice({
  name: 'comment',
  initialState: initialCommentsState,
  reducers: {
    setComments(state, action: PayloadAction<Comment[]>) {
      state.comments = action.payload;
    },
    addComments(state, action: PayloadAction<Comment[]>) {
      state.comments.push(...action.payload);
    },
    deltaComments(state, action: PayloadAction<Comment[]>) {
      state.comments = deltaMerge(state.comments, action.payload, 'front');
    },
    clearComments() {
      return initialCommentsState;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(get.fulfilled, (state, action) => {
        state.comments = action.payload;
      })
      .addCase(delta.fulfilled, (state, action) => {
        // Comments read oldest first, so comments new to the client go to the end.
        state.comments = deltaMerge(state.comments, action.payload, 'end');
      })
      .addCase(saves.add.fulfilled, (state, action) => {
        state.comments.push(action.payload);
      })
      .addCase(saves.update.fulfilled, (state, action) => {
        state.comments = state.comments.map((held) => (held.id === action.payload.id ? action.payload : held));
      })
      .addCase(saves.delete.fulfilled, (state, action) => {
        state.comments = state.comments.filter((held) => held.id !== action.payload);
      });
  },
});

export const commentsReducer = commentsSlice.reducer;
export const commentsPlainActions = commentsSlice.actions;
export const commentsActions = {
  ...commentsSlice.actions,
  asyncActions: { get, delta, add: saves.add, update: saves.update, delete: saves.delete },
};
export const commentsSelectors = {
  getComments: (state: RootState) => state.CommentsState.comments,
  getCommentById: (state: RootState, id: string) => state.CommentsState.comments.find((comment) => comment.id === id),
  getCommentsForSubject: (state: RootState, subjectId: string) =>
    state.CommentsState.comments.filter((comment) => comment.subjectId === subjectId),
};
