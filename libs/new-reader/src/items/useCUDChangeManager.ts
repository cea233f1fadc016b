import { useCallback, useLayoutEffect, useReducer, useRef } from 'react';
import {
  addItem,
  beginSave,
  deleteItem,
  endSave,
  mergeIncoming,
  revertItem,
  startBuffer,
  takeChanges,
  updateItem,
  upsertItem,
  type BufferState,
} from './changeBuffer';

type Answer = void | Promise<unknown>;

export interface CUDChangeManagerOptions<T> {
  getObjectId: (item: T) => string;
  onCreate: (item: T) => Answer;
  onUpdate: (item: T) => Answer;
  onDelete: (id: string) => Answer;
  onSaveError?: (error: unknown, id: string) => void;
  /** The controlling list, usually the store's. */
  state: readonly T[];
}

export interface CUDChangeManager<T> {
  localState: readonly T[];
  handleAdd: (item: T) => void;
  handleUpdate: (item: T) => void;
  handleDelete: (id: string) => void;
  handleUpsert: (item: T) => void;
  saveChanges: () => void;
}

const isPromise = (value: unknown): value is Promise<unknown> => typeof (value as { then?: unknown } | null | undefined)?.then === 'function';

/**
 * A list that follows its controlling list while changes made here wait to be saved and are being
 * saved: see `changeBuffer` for the rules. A failed save reverts its item unless the item has been
 * changed again since; overlapping saves of one item are counted, so the oldest answer never
 * reverts a newer edit.
 */
export function useCUDChangeManager<T>(options: CUDChangeManagerOptions<T>): CUDChangeManager<T> {
  const bufferRef = useRef<BufferState<T> | null>(null);
  if (!bufferRef.current) bufferRef.current = startBuffer(options.state);
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const [, rerender] = useReducer((count: number) => count + 1, 0);

  const apply = useCallback((change: (state: BufferState<T>) => BufferState<T>) => {
    const current = bufferRef.current as BufferState<T>;
    const next = change(current);
    if (next === current) return;
    bufferRef.current = next;
    rerender();
  }, []);

  const incoming = options.state;
  useLayoutEffect(() => apply((state) => mergeIncoming(state, incoming, optionsRef.current.getObjectId)), [incoming, apply]);

  const run = useCallback(
    (id: string, call: () => Answer) => {
      const failed = (error: unknown) => {
        apply((state) => revertItem(state, id, optionsRef.current.getObjectId));
        optionsRef.current.onSaveError?.(error, id);
      };
      let answer: Answer;
      try {
        answer = call();
      } catch (error) {
        failed(error);
        return;
      }
      if (!isPromise(answer)) return;
      apply((state) => beginSave(state, id));
      answer.then(
        () => apply((state) => endSave(state, id)),
        (error: unknown) => {
          apply((state) => endSave(state, id));
          failed(error);
        },
      );
    },
    [apply],
  );

  const handleAdd = useCallback((item: T) => apply((state) => addItem(state, item, optionsRef.current.getObjectId)), [apply]);
  const handleUpdate = useCallback((item: T) => apply((state) => updateItem(state, item, optionsRef.current.getObjectId)), [apply]);
  const handleDelete = useCallback((id: string) => apply((state) => deleteItem(state, id, optionsRef.current.getObjectId)), [apply]);
  const handleUpsert = useCallback((item: T) => apply((state) => upsertItem(state, item, optionsRef.current.getObjectId)), [apply]);

  const saveChanges = useCallback(() => {
    const [emptied, batch] = takeChanges(bufferRef.current as BufferState<T>);
    bufferRef.current = emptied;
    const { getObjectId, onCreate, onUpdate, onDelete } = optionsRef.current;
    for (const item of batch.added) run(getObjectId(item), () => onCreate(item));
    for (const item of batch.updated) run(getObjectId(item), () => onUpdate(item));
    for (const id of batch.deleted) run(id, () => onDelete(id));
  }, [run]);

  return { localState: (bufferRef.current as BufferState<T>).local, handleAdd, handleUpdate, handleDelete, handleUpsert, saveChanges };
}
