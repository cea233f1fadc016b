import { createSlice } from '@reduxjs/toolkit';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Tag } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { storeServerMark } from '../loadTracking';
import { recordListReducers } from '../recordListReducers';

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

const list = recordListReducers<TagsStateT, 'tags'>('tags');

const tagsSlice = createSlice({
  name: 'tags',
  initialState: initialTagsState,
  reducers: {
    setTags: list.set,
    addTags: list.append,
    deltaTags: list.delta,
    clearTags() {
      return initialTagsState;
    },
  },
  extraReducers: (builder) => {
    builder.addCase(getTags.fulfilled, list.set);
  },
});

export const tagsReducer = tagsSlice.reducer;
export const tagsPlainActions = tagsSlice.actions;
export const tagsActions = { ...tagsSlice.actions, asyncActions: { getTags } };
export const tagsSelectors = {
  getTags: (state: RootState) => state.TagsState.tags,
};
