import { toCreateAnnotation, toUpdateAnnotation } from '@quillmere/data';
import { createSelector, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { getReaderAnalyticsContext } from '../../analytics/readerContext';
import { apiRequest } from '../../http/apiRequest';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { markConflict } from '../../http/requestFailure';
import { ensureOkResponse } from '../../http/responses';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Annotation } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { applicationPlainActions } from '../application/applicationSlice';
import { commentsPlainActions } from '../comments/commentsSlice';
import { isLatestLoad, storeServerMark } from '../loadTracking';
import { recordListReducers } from '../recordListReducers';
import { createDeltaThunk } from '../deltaThunk';
import { createSaveThunks } from '../saveThunks';
import { isSharedWithOthers } from './annotationWire';

export type ToolType = 'Select' | (string & {});

export interface AnnotationFilters {
  types: string[];
  users: string[];
}

export interface AnnotationsStateT {
  annotations: Annotation[];
  selectedAnnotation: Annotation | undefined;
  annotationsByPage: Record<number, Annotation[]>;
  annotationsUnfiltered: Annotation[];
  loading: boolean;
  loadFailed: boolean;
  loaded: boolean;
  loadRequestId: string | undefined;
  loadedBookIds: string[];
  currentlyDrawing: { pageNumber: number } | undefined;
  currentTool: ToolType;
  options: { annotationsV3: boolean };
  annotationFilters: AnnotationFilters | undefined;
}

export const initialAnnotationsState: AnnotationsStateT = {
  annotations: [],
  selectedAnnotation: undefined,
  annotationsByPage: {},
  annotationsUnfiltered: [],
  loading: false,
  loadFailed: false,
  loaded: false,
  loadRequestId: undefined,
  loadedBookIds: [],
  currentlyDrawing: undefined,
  currentTool: 'Select',
  options: { annotationsV3: false },
  annotationFilters: undefined,
};

export type AnnotationsLoadState = 'loading' | 'failed' | 'done';

function sameBookIds(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && b.every((id) => a.includes(id));
}

function annotationEventProperties(annotation: Annotation, state: RootState) {
  return {
    color: annotation.color,
    id: annotation.id,
    location: annotation.location,
    type: annotation.type,
    selectedText: annotation.selectedText,
    version: annotation.version,
    options: annotation.options,
    sharedWithOthers: isSharedWithOthers(annotation),
    ...getReaderAnalyticsContext(state),
  };
}

const get = createAppAsyncThunk('annotations/get', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'Notes', { annotationOpts: {}, commentOpts: {} }, args);
  // Only the answer to the latest load may touch the time marks and the comments.
  if (isLatestLoad(api.getState().AnnotationsState, { meta: { requestId: api.requestId } })) {
    storeServerMark(api.dispatch, result);
    if (result.comments) api.dispatch(commentsPlainActions.setComments(result.comments));
  }
  return result.annotations ?? [];
});

const delta = createDeltaThunk<Annotation>({
  slice: 'annotations',
  collection: 'annotations',
  resultKey: 'annotation',
  mark: (state) => state.ApplicationState.lastPoll.annotationsServerMillisec,
  setMark: applicationPlainActions.setAnnotationsServerMilliSec,
});

const EVENT_NAMES = {
  add: 'Webapp/AnnotationCreated',
  update: 'Webapp/AnnotationUpdated',
  delete: 'Webapp/AnnotationDeleted',
} as const;

const saves = createSaveThunks<Annotation>({
  slice: 'annotations',
  entity: 'annotation',
  apiForm: (annotation, verb, now) => (verb === 'add' ? toCreateAnnotation(annotation) : toUpdateAnnotation(annotation, now)),
  keepalive: true,
  event: (verb, annotation, state) =>
    sendGuardedEvent(EVENT_NAMES[verb], () => annotationEventProperties(annotation, state)),
});
const { add, update } = saves;
const deleteAnnotation = saves.delete;

const setAnnotationFilter = createAppAsyncThunk(
  'annotations/setAnnotationFilter',
  async (filters: AnnotationFilters | undefined) => filters,
);

export interface ReviewArgs {
  id: string;
  decision: 'approve' | 'reject';
  note?: string;
  expectedRevision?: number;
}

const review = createAppAsyncThunk('annotations/review', async (args: ReviewArgs, api) => {
  try {
    const response = await ensureOkResponse(
      await apiRequest(api, {
        method: 'POST',
        path: `/api/v14/annotations/${encodeURIComponent(args.id)}/review`,
        body: { decision: args.decision, note: args.note, expectedRevision: args.expectedRevision ?? 0 },
      }),
    );
    const body = (await response.json()) as { result?: Partial<Annotation> };
    return body.result;
  } catch (error) {
    // A 409 means the student changed the note since the teacher saw it: nothing was decided.
    throw markConflict(error);
  }
});

export interface ApproveAllArgs {
  ids: string[];
  expectedRevisions?: Record<string, number | undefined>;
}

const approveAll = createAppAsyncThunk('annotations/approveAll', async (args: ApproveAllArgs, api) => {
  const expectedRevisions: Record<string, number> = {};
  for (const id of args.ids) expectedRevisions[id] = args.expectedRevisions?.[id] ?? 0;
  const response = await ensureOkResponse(
    await apiRequest(api, {
      method: 'POST',
      path: '/api/v14/annotations/review-all',
      body: { ids: args.ids, expectedRevisions, decision: 'approve' },
    }),
  );
  const body = (await response.json()) as { result?: { approved?: number; skipped?: number } };
  return { approved: body.result?.approved ?? 0, skipped: body.result?.skipped ?? 0 };
});

function replaceHeld(state: AnnotationsStateT, annotation: Annotation): boolean {
  const index = state.annotations.findIndex((held) => held.id === annotation.id);
  if (index < 0) return false;
  state.annotations[index] = annotation;
  if (state.selectedAnnotation?.id === annotation.id) state.selectedAnnotation = annotation;
  return true;
}

const list = recordListReducers<AnnotationsStateT, 'annotations'>('annotations');

const annotationsSlice = createSlice({
  name: 'annotations',
  initialState: initialAnnotationsState,
  reducers: {
    setAnnotations: list.set,
    addAnnotations: list.prepend,
    deltaAnnotations: list.delta,
    setSelectedAnnotation(state, action: PayloadAction<string | undefined>) {
      state.selectedAnnotation = state.annotations.find((held) => held.id === action.payload);
    },
    setAnnotationFilter(state, action: PayloadAction<AnnotationFilters | undefined>) {
      state.annotationFilters = action.payload;
    },
    updateCurrentTool(state, action: PayloadAction<ToolType>) {
      state.currentTool = action.payload;
    },
    updateCurrentlyDrawing(state, action: PayloadAction<number | undefined | null>) {
      state.currentlyDrawing = typeof action.payload === 'number' ? { pageNumber: action.payload } : undefined;
    },
    clearAnnotations() {
      return initialAnnotationsState;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(get.pending, (state, action) => {
        const bookIds = action.meta.arg?.filterBookIds ?? [];
        if (!sameBookIds(state.loadedBookIds, bookIds)) state.loaded = false;
        state.loadRequestId = action.meta.requestId;
        state.loadedBookIds = bookIds;
        state.loading = true;
        state.loadFailed = false;
      })
      .addCase(get.fulfilled, (state, action) => {
        if (!isLatestLoad(state, action)) return;
        state.annotations = action.payload;
        state.loading = false;
        state.loaded = true;
      })
      .addCase(get.rejected, (state, action) => {
        if (!isLatestLoad(state, action)) return;
        state.loading = false;
        state.loadFailed = true;
      })
      .addCase(delta.fulfilled, list.delta)
      .addCase(add.fulfilled, (state, action) => {
        // A delta may have brought the new annotation in already.
        if (!replaceHeld(state, action.payload)) state.annotations.unshift(action.payload);
      })
      .addCase(update.fulfilled, (state, action) => {
        replaceHeld(state, action.payload);
      })
      .addCase(deleteAnnotation.fulfilled, list.deleted)
      .addCase(review.fulfilled, (state, action) => {
        const held = state.annotations.find((annotation) => annotation.id === action.meta.arg.id);
        if (!held || !action.payload?.moderation) return;
        replaceHeld(state, { ...held, moderation: action.payload.moderation });
      })
      .addCase(setAnnotationFilter.fulfilled, (state, action) => {
        state.annotationFilters = action.payload;
      });
  },
});

export const annotationsReducer = annotationsSlice.reducer;
export const annotationsPlainActions = annotationsSlice.actions;
export const annotationsActions = {
  ...annotationsSlice.actions,
  asyncActions: { get, delta, add, update, delete: deleteAnnotation, setAnnotationFilter, review, approveAll },
};

const EMPTY_PAGE: readonly Annotation[] = Object.freeze([]);

const getAnnotations = (state: RootState) => state.AnnotationsState.annotations;
const getReaderBookId = (state: RootState) => state.ReaderState.readerData.bookId;

const getBookAnnotations = createSelector([getAnnotations, getReaderBookId], (annotations, bookId) =>
  annotations.filter((annotation) => annotation.book === bookId),
);

const getBookAnnotationsByPage = createSelector([getBookAnnotations], (annotations) => {
  const byPage = new Map<number, Annotation[]>();
  for (const annotation of annotations) {
    const page = annotation.location?.pageNumber;
    if (typeof page !== 'number') continue;
    const list = byPage.get(page);
    if (list) list.push(annotation);
    else byPage.set(page, [annotation]);
  }
  return byPage;
});

export const annotationsSelectors = {
  getAnnotations,
  getBookAnnotations,
  getBookAnnotationsByPage,
  /** One page's annotations of the open book; the same list until something changes, a shared empty one for none. */
  getBookAnnotationsForPage: (state: RootState, pageNumber: number): readonly Annotation[] =>
    getBookAnnotationsByPage(state).get(pageNumber) ?? EMPTY_PAGE,
  getAnnotationById: (state: RootState, id: string) => state.AnnotationsState.annotations.find((a) => a.id === id),
  getAnnotationsByPage: (state: RootState, pageNumber: number) =>
    state.AnnotationsState.annotations.filter((annotation) => annotation.location?.pageNumber === pageNumber),
  getSelectedAnnotation: (state: RootState) => state.AnnotationsState.selectedAnnotation,
  /** The books whose annotations the last load asked for; none for a load of every book. */
  getLoadedBookIds: (state: RootState) => state.AnnotationsState.loadedBookIds,
  getLoadState: (state: RootState): AnnotationsLoadState => {
    const { loading, loadFailed, loaded } = state.AnnotationsState;
    if (loading) return 'loading';
    if (loadFailed) return 'failed';
    return loaded ? 'done' : 'loading';
  },
  getCurrentTool: (state: RootState) => state.AnnotationsState.currentTool,
  getCurrentlyDrawing: (state: RootState) => state.AnnotationsState.currentlyDrawing,
  getOptions: (state: RootState) => state.AnnotationsState.options,
  getAnnotationFilters: (state: RootState) => state.AnnotationsState.annotationFilters,
};
