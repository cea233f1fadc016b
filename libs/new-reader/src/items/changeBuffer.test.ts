import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { addItem, deleteItem, mergeIncoming, revertItem, startBuffer, takeChanges, updateItem, upsertItem } from './changeBuffer';
import { useCUDChangeManager } from './useCUDChangeManager';

interface Item {
  id: string;
  x: number;
}
const idOf = (item: Item) => item.id;
const a = { id: 'a', x: 0 };
const b = { id: 'b', x: 0 };
const xs = (list: readonly Item[]) => list.map((item) => `${item.id}${item.x}`).join(' ');

describe('the change buffer', () => {
  it('sends nothing for an item added and deleted before it was saved', () => {
    let state = addItem(startBuffer([a]), { id: 'n', x: 1 }, idOf);
    state = updateItem(state, { id: 'n', x: 2 }, idOf);
    expect(state.added).toEqual([{ id: 'n', x: 2 }]);
    expect(state.updated).toEqual([]);
    state = deleteItem(state, 'n', idOf);
    const [, batch] = takeChanges(state);
    expect(batch).toEqual({ added: [], updated: [], deleted: [] });
    expect(xs(state.local)).toBe('a0');
  });

  it('keeps one update per item, newest first, and drops it when the item is deleted', () => {
    let state = updateItem(startBuffer([a, b]), { id: 'a', x: 1 }, idOf);
    state = updateItem(state, { id: 'b', x: 1 }, idOf);
    state = updateItem(state, { id: 'a', x: 2 }, idOf);
    expect(xs(state.updated)).toBe('a2 b1');
    state = deleteItem(state, 'b', idOf);
    state = deleteItem(state, 'b', idOf);
    const [emptied, batch] = takeChanges(state);
    expect(xs(batch.updated)).toBe('a2');
    expect(batch.deleted).toEqual(['b']);
    expect([emptied.added, emptied.updated, emptied.deleted]).toEqual([[], [], []]);
  });

  it('upserts as an update while the item waits to be added, else as an add', () => {
    let state = upsertItem(startBuffer<Item>([]), { id: 'n', x: 1 }, idOf);
    state = upsertItem(state, { id: 'n', x: 2 }, idOf);
    expect(xs(state.added)).toBe('n2');
    expect(xs(state.local)).toBe('n2');
  });

  it.each([
    // A failed add disappears; a failed delete comes back at the front; a failed update goes back.
    ['add', (s: ReturnType<typeof startBuffer<Item>>) => addItem(s, { id: 'n', x: 5 }, idOf), 'n', 'a0 b0'],
    ['delete', (s: ReturnType<typeof startBuffer<Item>>) => deleteItem(s, 'b', idOf), 'b', 'b0 a0'],
    ['update', (s: ReturnType<typeof startBuffer<Item>>) => updateItem(s, { id: 'a', x: 9 }, idOf), 'a', 'a0 b0'],
  ])('reverts a failed %s from the latest stored list', (_kind, change, id, shown) => {
    const [sent] = takeChanges(change(startBuffer([a, b])));
    expect(xs(revertItem(sent, id, idOf).local)).toBe(shown);
  });

  it('does not revert an item changed again after its save was sent', () => {
    const [sent] = takeChanges(updateItem(startBuffer([a]), { id: 'a', x: 1 }, idOf));
    const editedAgain = updateItem(sent, { id: 'a', x: 2 }, idOf);
    expect(xs(revertItem(editedAgain, 'a', idOf).local)).toBe('a2');
  });

  it('lets an incoming list replace everything when nothing is protected, and ignores an equal one', () => {
    const state = startBuffer([a]);
    expect(mergeIncoming(state, [{ id: 'a', x: 0 }], idOf)).toBe(state);
    expect(xs(mergeIncoming(state, [{ id: 'a', x: 3 }, b], idOf).local)).toBe('a3 b0');
  });

  it('keeps waiting, in-flight and deleted items as they are here when the store moves on', () => {
    let state = addItem(startBuffer([a, b]), { id: 'n', x: 1 }, idOf);
    state = updateItem(state, { id: 'a', x: 7 }, idOf);
    state = deleteItem(state, 'b', idOf);
    // A delta poll brings the old versions of a and b, and a new item c from someone else.
    const merged = mergeIncoming(state, [a, b, { id: 'c', x: 0 }], idOf);
    expect(xs(merged.local)).toBe('n1 a7 c0');
    expect(merged.latest).toEqual([a, b, { id: 'c', x: 0 }]);
  });
});

describe('useCUDChangeManager', () => {
  function deferred() {
    let resolve!: () => void;
    let reject!: (error: unknown) => void;
    const promise = new Promise<void>((yes, no) => ((resolve = yes), (reject = no)));
    return { promise, resolve, reject };
  }

  function setup(store: Item[]) {
    const saves: ReturnType<typeof deferred>[] = [];
    const onSaveError = vi.fn();
    const onUpdate = vi.fn(() => {
      const save = deferred();
      saves.push(save);
      return save.promise;
    });
    const hook = renderHook(({ state }) => useCUDChangeManager({ getObjectId: idOf, onCreate: () => {}, onUpdate, onDelete: () => {}, onSaveError, state }), {
      initialProps: { state: store },
    });
    const move = (x: number) =>
      act(() => {
        hook.result.current.handleUpdate({ id: 'a', x });
        hook.result.current.saveChanges();
      });
    return { hook, saves, onUpdate, onSaveError, move };
  }

  it('reverts a failed update to the stored version and tells who asked', async () => {
    const { hook, saves, onSaveError, move } = setup([a]);
    move(5);
    expect(xs(hook.result.current.localState)).toBe('a5');
    await act(async () => saves[0].reject(new Error('refused')));
    expect(xs(hook.result.current.localState)).toBe('a0');
    expect(onSaveError).toHaveBeenCalledWith(expect.any(Error), 'a');
  });

  it('never lets an older failed answer revert a newer edit in flight', async () => {
    const { hook, saves, move } = setup([a]);
    move(5);
    move(6);
    await act(async () => saves[0].reject(new Error('refused')));
    expect(xs(hook.result.current.localState)).toBe('a6');
    await act(async () => saves[1].resolve());
    expect(xs(hook.result.current.localState)).toBe('a6');
  });

  it('keeps a move being saved when a delta brings the old position, then follows the store', async () => {
    const { hook, saves, move } = setup([a]);
    move(5);
    hook.rerender({ state: [{ id: 'a', x: 0 }, b] });
    expect(xs(hook.result.current.localState)).toBe('a5 b0');
    await act(async () => saves[0].resolve());
    hook.rerender({ state: [{ id: 'a', x: 5 }, b] });
    expect(xs(hook.result.current.localState)).toBe('a5 b0');
  });

  it('reverts when the save throws instead of answering', () => {
    const onSaveError = vi.fn();
    const { result } = renderHook(() =>
      useCUDChangeManager({
        getObjectId: idOf,
        onCreate: () => {},
        onUpdate: () => {
          throw new Error('offline');
        },
        onDelete: () => {},
        onSaveError,
        state: [a],
      }),
    );
    act(() => {
      result.current.handleUpdate({ id: 'a', x: 3 });
      result.current.saveChanges();
    });
    expect(xs(result.current.localState)).toBe('a0');
    expect(onSaveError).toHaveBeenCalledOnce();
  });
});
