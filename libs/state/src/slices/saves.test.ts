import { describe, expect, it } from 'vitest';
import type { Annotation, Bookmark, Comment } from '../records/storeRecords';
import { deferred, json, testStore } from '../testing/testStore';
import { annotationsActions } from './annotations/annotationsSlice';
import { appStatesActions } from './appStates/appStatesSlice';
import { bookmarksActions } from './bookmarks/bookmarksSlice';
import { cloudsActions } from './clouds/cloudsSlice';
import { commentsActions } from './comments/commentsSlice';

const comment = { id: 'c1', subjectId: 'a1', subjectType: 'Annotation', text: 'Nice' } as Comment;
const annotation = { id: 'a1', book: 'd1', author: 'u1', location: { pageNumber: 3 }, data: {} } as unknown as Annotation;
const bookmark = { id: 'b1', bookId: 'd1', location: '3', text: 'p3' } as Bookmark;

describe('save toasts', () => {
  it.each([
    ['a comment update refused with a reason', commentsActions.asyncActions.update(comment), json({ error: 'Language' }, 400), 'Comment not saved: Language'],
    ['a comment update refused without a message', commentsActions.asyncActions.update(comment), new Response('', { status: 400 }), 'Comment not saved: Request failed with status 400'],
    ['an annotation add refused in a 200 body', annotationsActions.asyncActions.add(annotation), json({ result: { error: 'Too long' } }), 'Annotation not saved: Too long'],
    ['an annotation delete refused', annotationsActions.asyncActions.delete(annotation), json({ error: 'Gone' }, 404), 'Annotation not saved: Gone'],
  ])('%s shows one toast', async (_, thunk, answer, description) => {
    const { store } = testStore(() => answer);
    const result = (await store.dispatch(thunk as never)) as { meta: { requestStatus: string; requestId: string } };
    expect(result.meta.requestStatus).toBe('rejected');
    expect(Object.values(store.getState().JobsState.jobs)).toEqual([
      { id: `save-error-${result.meta.requestId}`, description },
    ]);
  });

  it('shows "could not be saved" when the failure has no message', async () => {
    const { store } = testStore(() => {
      throw new Error('');
    });
    await store.dispatch(commentsActions.asyncActions.add(comment));
    expect(Object.values(store.getState().JobsState.jobs).map((job) => job.description)).toEqual([
      'Comment could not be saved',
    ]);
  });

  it('keeps a refused annotation out of the list and sends small saves with keepalive', async () => {
    const { store, requests } = testStore(() => json({ error: 'No' }, 403));
    await store.dispatch(annotationsActions.asyncActions.add(annotation));
    expect(store.getState().AnnotationsState.annotations).toEqual([]);
    expect(requests[0].keepalive).toBe(true);
  });
});

describe('saves check the answer body', () => {
  it.each([
    ['add', bookmarksActions.asyncActions.add(bookmark)],
    ['update', bookmarksActions.asyncActions.update(bookmark)],
    ['delete', bookmarksActions.asyncActions.delete(bookmark)],
  ])('a bookmark %s refused in a 200 body rejects with code "refused"', async (_, thunk) => {
    const { store } = testStore(() => json({ error: 'Not a member' }));
    const result = (await store.dispatch(thunk as never)) as { meta: { requestStatus: string } };
    expect(result.meta.requestStatus).toBe('rejected');
    expect((result as { error?: { code?: string } }).error?.code).toBe('refused');
  });

  it('a bookmark add that was not saved is not shown', async () => {
    const { store } = testStore(() => json({ result: { error: 'Not a member' } }));
    await store.dispatch(bookmarksActions.asyncActions.add(bookmark));
    expect(store.getState().BookmarksState.bookmarks).toEqual([]);
  });

  it('a refused cloud delete keeps the cloud', async () => {
    const { store } = testStore(() => json({ error: 'Only admins' }));
    store.dispatch(cloudsActions.setClouds([{ id: 'c1', name: 'Year 9' } as never]));
    const result = await store.dispatch(cloudsActions.asyncActions.deleteCloud('c1'));
    expect(result.meta.requestStatus).toBe('rejected');
    expect(Object.keys(store.getState().CloudsState.clouds)).toEqual(['c1']);
  });
});

describe('cloud update', () => {
  it('sends the books held only as resources when no books are given', async () => {
    const { store, requests } = testStore(() => json({ result: {} }));
    store.dispatch(
      cloudsActions.setClouds([
        { id: 'c2', name: 'Science', books: ['b1'], resources: [{ id: 'b2', type: 'Book' }] } as never,
      ]),
    );
    await store.dispatch(cloudsActions.asyncActions.updateCloud({ id: 'c2', name: 'Year 9 Science' }));
    expect(requests[0].url).toBe('http://api.test/api/v14/update/cloud?cloudId=c2');
    expect(requests[0].body).toMatchObject({ name: 'Year 9 Science', books: ['b1', 'b2'], extConfig: {}, archivedFor: [] });
    expect(store.getState().CloudsState.clouds.c2.name).toBe('Year 9 Science');
  });

  it('sends nothing for a cloud that is not held', async () => {
    const { store, requests } = testStore();
    const result = await store.dispatch(cloudsActions.asyncActions.updateCloud({ id: 'missing', name: 'x' }));
    expect(result.payload).toEqual({ id: 'missing', name: 'x' });
    expect(requests).toEqual([]);
  });
});

describe('app-state writes', () => {
  const tags = { realm: 'ViewState', bookId: 'd1' };

  it('puts the previous state back when a refused write is still the one held', async () => {
    const { store } = testStore(() => json({ error: 'No' }, 400));
    store.dispatch(appStatesActions.setAppStates([{ tags, state: { location: '2' } }]));
    const result = await store.dispatch(appStatesActions.asyncActions.updateAppState({ tags, state: { location: '5' } }));
    expect(result.payload).toEqual({ status: 400 });
    expect(store.getState().AppStatesState.appStates).toEqual([{ tags, state: { location: '2' } }]);
    expect(store.getState().AppStatesState.pendingWrites).toEqual({});
  });

  it('removes an app state that a refused write created', async () => {
    const { store } = testStore(() => json({ result: { error: 'No' } }));
    await store.dispatch(appStatesActions.asyncActions.updateAppState({ tags, state: { location: '5' } }));
    expect(store.getState().AppStatesState.appStates).toEqual([]);
  });

  it('keeps a later accepted write when an earlier one fails', async () => {
    const first = deferred<Response>();
    let call = 0;
    const { store } = testStore(() => (call++ === 0 ? first.promise : json({ result: {} })));
    const failing = store.dispatch(appStatesActions.asyncActions.updateAppState({ tags, state: { location: '5' } }));
    await store.dispatch(appStatesActions.asyncActions.updateAppState({ tags, state: { location: '6' } }));
    first.reject(new Error('network down'));
    const result = await failing;
    expect(result.payload).toEqual({ status: undefined });
    expect(store.getState().AppStatesState.appStates.map((appState) => appState.state)).toEqual([{ location: '6' }]);
  });

  it('lays pending writes over a load answered before they arrived', async () => {
    const write = deferred<Response>();
    const { store } = testStore((request) =>
      request.url.endsWith('/get/all') ? json({ result: { serverMillisec: 5, appStates: [{ tags, state: { location: '1' } }] } }) : write.promise,
    );
    const pending = store.dispatch(appStatesActions.asyncActions.updateAppState({ tags, state: { location: '9' } }));
    await store.dispatch(appStatesActions.asyncActions.getAppStates());
    expect(store.getState().AppStatesState.appStates.map((appState) => appState.state)).toEqual([{ location: '9' }]);
    write.resolve(json({ result: {} }));
    await pending;
  });
});
