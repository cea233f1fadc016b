import { describe, expect, it, vi } from 'vitest';
import { deltaMerge } from '../http/deltaMerge';
import { json, testStore } from '../testing/testStore';
import { applicationActions } from './application/applicationActions';
import { authActions } from './auth/authSlice';
import { commentsActions } from './comments/commentsSlice';
import { readerActions } from './reader/readerSlice';
import { reportActions } from './report/reportSlice';

vi.mock('../analytics/deviceDescription', () => ({
  getDeviceDescription: async () => ({ deviceId: 'd', deviceIdSource: 's', osName: 'n', osVersion: 'v' }),
}));

const record = (id: string, extra: Record<string, unknown> = {}) => ({ id, deleted: false, ...extra });

describe('deltaMerge', () => {
  const held = [record('a', { v: 1 }), record('b', { v: 1 }), record('c', { v: 1 })];
  const delta = [record('x'), record('b', { v: 2 }), { id: 'c', deleted: true }, record('y'), { id: 'z', deleted: true }];

  it('replaces and removes held records and puts new ones in front in delta order', () => {
    expect(deltaMerge(held, delta)).toEqual([record('x'), record('y'), record('a', { v: 1 }), record('b', { v: 2 })]);
  });

  it('puts new comments at the end for the comment delta', async () => {
    const { store } = testStore(() => json({ result: { serverMillisec: 77, comment: [record('new'), record('old', { text: 'edited' })] } }));
    store.dispatch(commentsActions.setComments([record('old') as never]));
    await store.dispatch(commentsActions.asyncActions.delta());
    expect(store.getState().CommentsState.comments.map((comment) => comment.id)).toEqual(['old', 'new']);
    expect(store.getState().ApplicationState.lastPoll.commentsServerMillisec).toBe(77);
  });
});

describe('application time marks', () => {
  it('setAllServerMilliSec leaves the comments mark alone', () => {
    const { store } = testStore();
    store.dispatch(applicationActions.setCommentsServerMilliSec(5));
    store.dispatch(applicationActions.setAllServerMilliSec(9));
    expect(store.getState().ApplicationState.lastPoll).toEqual({
      allServerMillisec: 9,
      annotationsServerMillisec: 9,
      bookmarksServerMillisec: 9,
      commentsServerMillisec: 5,
    });
  });

  it('a failed delta-all leaves the marks where they were', async () => {
    const { store } = testStore(() => json({ error: 'busy' }, 503));
    store.dispatch(applicationActions.setAllServerMilliSec(9));
    const result = await store.dispatch(applicationActions.asyncActions.getDeltaAll());
    expect(result.meta.requestStatus).toBe('rejected');
    expect(store.getState().ApplicationState.lastPoll.allServerMillisec).toBe(9);
  });

  it('a delta-all applies every list and moves the marks', async () => {
    const { store, requests } = testStore(() =>
      json({ result: { serverMillisec: 12, clouds: [record('c1', { name: 'New' })], users: [record('u1')] } }),
    );
    store.dispatch(applicationActions.setAllServerMilliSec(9));
    await store.dispatch(applicationActions.asyncActions.getDeltaAll({ userEmail: 't@x' }));
    expect(requests[0].url).toBe('http://api.test/api/v14/delta/all?millisec=9&upToVersion=3&userEmail=t%40x');
    expect(store.getState().CloudsState.clouds.c1.name).toBe('New');
    expect(store.getState().UserState.users.map((user) => user.id)).toEqual(['u1']);
    expect(store.getState().ApplicationState.lastPoll.allServerMillisec).toBe(12);
  });

  it('keeps the other preferences when one annotation type changes', async () => {
    const { store, requests } = testStore(() => json({ result: {} }));
    store.dispatch(applicationActions.updateApplication({ userPrefs: { annoPrefs: { Path: { stroke: '#000000' } } } }));
    await store.dispatch(applicationActions.asyncActions.updateAnnoPrefs({ type: 'Circle', payload: { fill: '#FF6900' } }));
    expect(requests[0].body).toEqual([
      {
        tags: { realm: 'UserPrefState' },
        state: { annoPrefs: { Path: { stroke: '#000000' }, Circle: { fill: '#FF6900' } } },
        date: '2024-05-06T07:08:09.010Z',
        version: '3',
      },
    ]);
    expect(store.getState().ApplicationState.userPrefs.annoPrefs.Circle).toEqual({ fill: '#FF6900' });
  });
});

describe('reader and report', () => {
  it('resetReaderData names the first page while the first start has no location', () => {
    const { store } = testStore();
    expect(store.getState().ReaderState.readerData.viewState.location).toBeUndefined();
    store.dispatch(readerActions.resetReaderData());
    expect(store.getState().ReaderState.readerData.viewState).toMatchObject({ location: '1', pageNumberStart: 1 });
  });

  it('a read statistic for pages 4 to 6 sends three records with the same times', async () => {
    const { store, requests } = testStore(() => json({ result: {} }));
    store.dispatch(readerActions.updateReaderData({ bookId: 'd1' }));
    const times = { timeOpened: '2024-01-01T00:00:00.000Z', timeClosed: '2024-01-01T00:00:05.000Z' };
    await store.dispatch(reportActions.asyncActions.createReadStat({ pageStart: 4, pageEnd: 6, ...times }));
    expect((requests[0].body as { page: number }[]).map((stat) => stat.page)).toEqual([4, 5, 6]);
    expect(requests[0].body).toEqual(expect.arrayContaining([expect.objectContaining({ bookID: 'd1', ...times })]));
    expect(store.getState().ReportState.readStats).toHaveLength(3);
  });

  it('a user activity carrying an error is sent as a failure', async () => {
    const { store, requests } = testStore(() => json({ result: {} }));
    await store.dispatch(reportActions.asyncActions.createUserActivity({ type: 'BookOpen', bookId: 'd1', error: 'x' }));
    expect(requests[0].body).toEqual([
      expect.objectContaining({ result: 'Failure', type: 'BookOpen', data: { bookId: 'd1', error: 'x' } }),
    ]);
  });
});

describe('auth', () => {
  it('updateAuth takes the id from userId and the permissions from role and scopes', async () => {
    const { store, requests } = testStore(() => json({ result: {} }));
    await store.dispatch(
      authActions.asyncActions.updateAuth({
        user: { userId: 'u1', role: 'Teacher', userScope: 'U_Sales', institution: 'i1', access_token: 'tok' },
      }),
    );
    const auth = store.getState().AuthState;
    expect(auth.user.id).toBe('u1');
    expect(auth.institution).toBe('i1');
    expect(auth.permissions.sales).toEqual({ read: true, write: true });
    await store.dispatch(commentsActions.asyncActions.get());
    expect(requests[0].headers.Authorization).toBe('Bearer tok');
  });
});
