import type { Annotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, authActions, readerActions, readerSelectors, type AuthUser } from '@quillmere/state';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { describe, expect, it } from 'vitest';
import { readerStore, type ReaderStore } from '../testing/readerStore';
import { useWho } from './useWho';
import { SHARED_MARK } from './who';

const note = (id: string, author: string) => ({ id, author, book: 'book1', type: 'Text' }) as unknown as Annotation;

function setUp(annotations: Annotation[]) {
  const { store, requests } = readerStore();
  store.dispatch(authActions.setUser({ id: 'me' } as AuthUser));
  store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  store.dispatch(annotationsActions.setAnnotations(annotations));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  return { store, requests, ...renderHook(() => useWho(), { wrapper }) };
}

const saved = (store: ReaderStore) => {
  const view = readerSelectors.getViewState(store.getState());
  return { filter: view.annotationFilter, users: view.annotationFilterUsers, pages: annotationsSelectors.getAnnotationFilters(store.getState()) };
};

describe('useWho', () => {
  it('saves Shared only in the view state and for the pages, and reads it back', async () => {
    const { store, result, requests } = setUp([note('a', 'me'), note('b', 'u2')]);
    expect(result.current.who).toEqual({ mine: true, shared: true });
    await act(async () => result.current.setWho({ mine: false, shared: true }));
    expect(saved(store)).toMatchObject({ users: [SHARED_MARK, 'u2'], pages: { users: [SHARED_MARK, 'u2'] } });
    expect(result.current.who).toEqual({ mine: false, shared: true });
    expect(result.current.matches(note('x', 'me'))).toBe(false);
    expect(requests.some((r) => r.url.includes('/update/app_state'))).toBe(true);
  });

  it('writes a Shared only list again when somebody new annotates the book', async () => {
    const { store, result } = setUp([note('a', 'me')]);
    await act(async () => result.current.setWho({ mine: false, shared: true }));
    expect(saved(store).users).toEqual([SHARED_MARK]);
    await act(async () => {
      store.dispatch(annotationsActions.setAnnotations([note('a', 'me'), note('b', 'newcomer')]));
    });
    expect(saved(store).users).toEqual([SHARED_MARK, 'newcomer']);
    expect(result.current.who).toEqual({ mine: false, shared: true });
  });
});
