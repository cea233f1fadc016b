import type { Annotation, Comment } from '@quillmere/data';
import { annotationsActions, commentsActions, readerActions } from '@quillmere/state';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { describe, expect, it } from 'vitest';
import { readerStore } from '../testing/readerStore';
import { useBookThreads, useCommentGroups, usePageItems, usePageThreads } from './useThreads';

const highlight = (id: string, page: number, y: number, text = '') =>
  ({ id, book: 'book1', type: 'Text', text, location: { pageNumber: page }, data: { rects: [{ x: 0, y, width: 10, height: 10 }] } }) as unknown as Annotation;
const box = (id: string, page: number, y: number) =>
  ({ id, book: 'book1', type: 'Rectangle', location: { pageNumber: page }, data: { rect: { x: 0, y, width: 5, height: 5 } } }) as unknown as Annotation;
const comment = (id: string, subjectId: string) => ({ id, subjectId, subjectType: 'Annotation', created: id, deleted: false }) as unknown as Comment;

describe('thread hooks', () => {
  it('follow the store, and keep their lists while neither annotations nor comments change', async () => {
    const { store } = readerStore();
    store.dispatch(readerActions.updateReaderData({ bookId: 'book1' }));
    store.dispatch(annotationsActions.setAnnotations([highlight('bare', 1, 10), highlight('noted', 1, 5, 'why'), highlight('p2', 2, 1), box('box', 1, 30)]));
    const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
    const { result } = renderHook(() => ({ book: useBookThreads(false), page: usePageThreads(1, true), items: usePageItems(1) }), { wrapper });
    expect(result.current.book.map((t) => t.annotation.id)).toEqual(['noted']);
    expect(result.current.page.map((t) => t.annotation.id)).toEqual(['noted', 'bare']);
    expect(result.current.items.map((t) => [t.annotation.id, t.top])).toEqual([['box', 40]]);

    const before = result.current;
    await act(async () => {
      store.dispatch(readerActions.updateReaderData({ title: 'Another title' }));
    });
    expect(result.current.book).toBe(before.book);
    expect(result.current.page).toBe(before.page);

    await act(async () => {
      store.dispatch(commentsActions.setComments([comment('c1', 'bare')]));
    });
    expect(result.current.book.map((t) => [t.annotation.id, t.comments.length])).toEqual([
      ['noted', 0],
      ['bare', 1],
    ]);
  });

  it('group the comments once per comment list for every page and list mounted', async () => {
    const { store } = readerStore();
    store.dispatch(commentsActions.setComments([comment('c1', 'a'), comment('c2', 'b')]));
    const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
    const first = renderHook(() => useCommentGroups(), { wrapper });
    const second = renderHook(() => useCommentGroups(), { wrapper });
    expect(second.result.current).toBe(first.result.current);

    await act(async () => {
      store.dispatch(commentsActions.setComments([comment('c3', 'a')]));
    });
    expect(second.result.current).toBe(first.result.current);
    expect(first.result.current.get('a')?.map((c) => c.id)).toEqual(['c3']);
  });
});
