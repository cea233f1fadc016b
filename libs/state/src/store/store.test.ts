import { describe, expect, it } from 'vitest';
import { annotationsActions, annotationsSelectors } from '../slices/annotations/annotationsSlice';
import { authActions } from '../slices/auth/authSlice';
import { cloudsActions } from '../slices/clouds/cloudsSlice';
import { homeSettingsActions } from '../slices/home/homeSettingsSlice';
import { pdfActions } from '../slices/pdf/pdfSlice';
import { searchActions } from '../slices/search/searchSlice';
import { applicationActions } from '../slices/application/applicationActions';
import { deferred, json, testStore } from '../testing/testStore';
import { PERSIST_KEY, storeReducers } from './createQuillmereStore';

const getAllAnswer = (result: Record<string, unknown>) => json({ result: { serverMillisec: 1000, ...result } });

describe('the store', () => {
  it('combines the 25 slices under their state keys', () => {
    const { store } = testStore();
    const keys = Object.keys(store.getState()).filter((key) => key !== '_persist');
    expect(keys.sort()).toEqual(Object.keys(storeReducers).sort());
    expect(keys).toHaveLength(25);
  });

  it('signing out empties every slice but the three display settings', async () => {
    const { store } = testStore(() =>
      getAllAnswer({ clouds: [{ id: 'c1', name: 'Year 9' }], cloudPermissions: {}, permissions: { canAddCloud: true } }),
    );
    const fresh = store.getState();
    store.dispatch(pdfActions.updatePDFData({ scale: 2 }));
    store.dispatch(homeSettingsActions.updateHomeSettings({ tileSize: 'large' }));
    store.dispatch(searchActions.setSearchQuery('photosynthesis'));
    store.dispatch(applicationActions.toggleToolbars());
    await store.dispatch(cloudsActions.asyncActions.getClouds());
    expect(Object.keys(store.getState().CloudsState.clouds)).toEqual(['c1']);

    await store.dispatch(authActions.asyncActions.logout());

    const after = store.getState();
    expect(after.PDFState.scale).toBe(2);
    expect(after.HomeSettingsState.tileSize).toBe('large');
    expect(after.SearchState.query).toBe('photosynthesis');
    for (const key of Object.keys(storeReducers) as (keyof typeof storeReducers)[]) {
      if (key === 'PDFState' || key === 'HomeSettingsState' || key === 'SearchState') continue;
      expect(after[key], key).toEqual(fresh[key]);
    }
  });

  it('persists only the PDF settings, the home settings and the search state under "persist:root"', async () => {
    const { store, persistor, storage } = testStore();
    await new Promise<void>((resolve) => {
      const check = () => persistor.getState().bootstrapped && resolve();
      persistor.subscribe(check);
      check();
    });
    store.dispatch(searchActions.setSearchQuery('chlorophyll'));
    store.dispatch(applicationActions.toggleToolbars());
    await persistor.flush();
    const stored = JSON.parse(storage.items.get(`persist:${PERSIST_KEY}`) ?? '{}');
    expect(Object.keys(stored).sort()).toEqual(['HomeSettingsState', 'PDFState', 'SearchState', '_persist']);
    expect(JSON.parse(stored.SearchState).query).toBe('chlorophyll');
  });
});

describe('latest load wins', () => {
  it("drops book A's notes when they arrive after book B's were asked for", async () => {
    const answers = new Map<string, ReturnType<typeof deferred<Response>>>();
    const { store } = testStore((request) => {
      const book = (request.body as { filterBookIds: string[] }).filterBookIds[0];
      const held = deferred<Response>();
      answers.set(book, held);
      return held.promise;
    });
    const loadA = store.dispatch(annotationsActions.asyncActions.get({ filterBookIds: ['A'] }));
    const loadB = store.dispatch(annotationsActions.asyncActions.get({ filterBookIds: ['B'] }));
    answers.get('B')!.resolve(getAllAnswer({ annotations: [{ id: 'b-note', book: 'B' }] }));
    await loadB;
    answers.get('A')!.resolve(getAllAnswer({ annotations: [{ id: 'a-note', book: 'A' }], comments: [{ id: 'a-c' }] }));
    await loadA;
    const state = store.getState();
    expect(state.AnnotationsState.annotations.map((a) => a.id)).toEqual(['b-note']);
    expect(state.CommentsState.comments).toEqual([]);
    expect(annotationsSelectors.getLoadState(state)).toBe('done');
  });

  it('shows "done" for an empty notes list and "failed" only when a first load fails', async () => {
    let fail = false;
    const { store } = testStore(() => (fail ? json({ error: 'down' }, 500) : getAllAnswer({ annotations: [] })));
    await store.dispatch(annotationsActions.asyncActions.get({ filterBookIds: ['A'] }));
    expect(annotationsSelectors.getLoadState(store.getState())).toBe('done');
    fail = true;
    await store.dispatch(annotationsActions.asyncActions.get({ filterBookIds: ['C'] }));
    expect(annotationsSelectors.getLoadState(store.getState())).toBe('failed');
    expect(store.getState().JobsState.jobs).toEqual({});
  });

  it('drops a clouds answer that arrives after signing out, time marks included', async () => {
    const held = deferred<Response>();
    const { store } = testStore(() => held.promise);
    const load = store.dispatch(cloudsActions.asyncActions.getClouds());
    await store.dispatch(authActions.asyncActions.logout());
    held.resolve(getAllAnswer({ clouds: [{ id: 'c1' }], cloudPermissions: {} }));
    await load;
    expect(store.getState().CloudsState.clouds).toEqual({});
    expect(store.getState().CloudsState.status).toBe('idle');
    expect(store.getState().ApplicationState.lastPoll.allServerMillisec).toBe(0);
  });

  it('keeps the clouds shown when a refresh fails', async () => {
    let fail = false;
    const { store } = testStore(() =>
      fail ? json({ error: 'busy' }, 503) : getAllAnswer({ clouds: [{ id: 'c1' }], cloudPermissions: {} }),
    );
    await store.dispatch(cloudsActions.asyncActions.getClouds());
    fail = true;
    await store.dispatch(cloudsActions.asyncActions.getClouds());
    expect(store.getState().CloudsState.status).toBe('loaded');
    expect(Object.keys(store.getState().CloudsState.clouds)).toEqual(['c1']);
  });
});
