import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { deltaMerge } from '../../http/deltaMerge';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Tag } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { storeServerMark } from '../loadTracking';

export interface TagsStateT {
  tags: Tag[];
}

export const initialTagsState: TagsStateT = { tags: [] };

const getTags = createAppAsyncThunk('tags/getTags', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'Tags', { tagOpts: {} }, args);
  storeServerMark(api.dispatch, result);
  return result.tags ?? [];
});

const tagsSlice = createSlice({
  name: 'tags',
  initialState: initialTagsState,
  reducers: {
    setTags(state, action: PayloadAction<Tag[]>) {
      state.tags = action.payload;
    },
    addTags(state, action: PayloadAction<Tag[]>) {
      state.tags.push(...action.payload);
    },
    deltaTags(state, action: PayloadAction<Tag[]>) {
      state.tags = deltaMerge(state.tags, action.payload);
    },
    clearTags() {
      return initialTagsState;
    },
  },
  extraReducers: (builder) => {
    builder.addCase(getTags.fulfilled, (state, action) => {
      state.tags = action.payload;
    });
  },
});

export const tagsReducer = tagsSlice.reducer;
export const tagsPlainActions = tagsSlice.actions;
export const tagsActions = { ...tagsSlice.actions, asyncActions: { getTags } };
export const tagsSelectors = {
  getTags: (state: RootState) => state.TagsState.tags,
};
