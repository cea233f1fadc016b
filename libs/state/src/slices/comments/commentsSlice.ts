import { commentToApi } from '@quillmere/data';
import { createSlice } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { fetchGetAll, pageOpts, type LoadArgs } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Comment } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { applicationPlainActions } from '../application/applicationSlice';
import { createDeltaThunk } from '../deltaThunk';
import { storeServerMark } from '../loadTracking';
import { recordListReducers } from '../recordListReducers';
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

const list = recordListReducers<CommentsStateT, 'comments'>('comments');

const commentsSlice = createSlice({
  name: 'comment',
  initialState: initialCommentsState,
  reducers: {
    setComments: list.set,
    addComments: list.append,
    deltaComments: list.delta,
    clearComments() {
      return initialCommentsState;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(get.fulfilled, list.set)
      // Comments read oldest first, so comments new to the client go to the end.
      .addCase(delta.fulfilled, list.deltaAtEnd)
      .addCase(saves.add.fulfilled, list.added)
      .addCase(saves.update.fulfilled, list.updated)
      .addCase(saves.delete.fulfilled, list.deleted);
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
