import { dequal } from 'dequal';

/**
 * The change buffer of a page's item layer, as plain state and functions (the hook
 * `useCUDChangeManager` holds one and calls the saves). The local list is what the page shows;
 * changes wait on three lists until they are saved; saves in flight are counted per id, since
 * one item can have overlapping saves; the latest controlling list (the store's) is what a failed
 * save reverts to.
 */
export interface BufferState<T> {
  local: readonly T[];
  added: readonly T[];
  updated: readonly T[];
  deleted: readonly string[];
  inFlight: ReadonlyMap<string, number>;
  latest: readonly T[];
}

export interface Batch<T> {
  added: readonly T[];
  updated: readonly T[];
  deleted: readonly string[];
}

export type IdOf<T> = (item: T) => string;

export function startBuffer<T>(list: readonly T[]): BufferState<T> {
  return { local: list, added: [], updated: [], deleted: [], inFlight: new Map(), latest: list };
}

const without = <T>(list: readonly T[], id: string, idOf: IdOf<T>) => list.filter((item) => idOf(item) !== id);
const has = <T>(list: readonly T[], id: string, idOf: IdOf<T>) => list.some((item) => idOf(item) === id);
const replace = <T>(list: readonly T[], item: T, idOf: IdOf<T>) => {
  const id = idOf(item);
  return list.map((held) => (idOf(held) === id ? item : held));
};

export function addItem<T>(state: BufferState<T>, item: T, idOf: IdOf<T>): BufferState<T> {
  const id = idOf(item);
  return { ...state, local: [item, ...without(state.local, id, idOf)], added: [item, ...without(state.added, id, idOf)] };
}

export function updateItem<T>(state: BufferState<T>, item: T, idOf: IdOf<T>): BufferState<T> {
  const id = idOf(item);
  const local = replace(state.local, item, idOf);
  if (has(state.added, id, idOf)) return { ...state, local, added: replace(state.added, item, idOf) };
  return { ...state, local, updated: [item, ...without(state.updated, id, idOf)] };
}

export function deleteItem<T>(state: BufferState<T>, id: string, idOf: IdOf<T>): BufferState<T> {
  const local = without(state.local, id, idOf);
  // An item that was never sent is simply forgotten: nothing at all goes to the server.
  if (has(state.added, id, idOf)) return { ...state, local, added: without(state.added, id, idOf) };
  return {
    ...state,
    local,
    updated: without(state.updated, id, idOf),
    deleted: state.deleted.includes(id) ? state.deleted : [id, ...state.deleted],
  };
}

/** An update when the item still waits to be added, else an add. */
export function upsertItem<T>(state: BufferState<T>, item: T, idOf: IdOf<T>): BufferState<T> {
  return has(state.added, idOf(item), idOf) ? updateItem(state, item, idOf) : addItem(state, item, idOf);
}

/** Takes the waiting changes to save, leaving the lists empty. */
export function takeChanges<T>(state: BufferState<T>): [BufferState<T>, Batch<T>] {
  return [
    { ...state, added: [], updated: [], deleted: [] },
    { added: state.added, updated: state.updated, deleted: state.deleted },
  ];
}

function countInFlight<T>(state: BufferState<T>, id: string, by: number): BufferState<T> {
  const inFlight = new Map(state.inFlight);
  const count = (inFlight.get(id) ?? 0) + by;
  if (count > 0) inFlight.set(id, count);
  else inFlight.delete(id);
  return { ...state, inFlight };
}

export const beginSave = <T>(state: BufferState<T>, id: string) => countInFlight(state, id, 1);
export const endSave = <T>(state: BufferState<T>, id: string) => countInFlight(state, id, -1);

/** The item waits in the lists or has a save in flight: incoming lists leave it alone. */
export function isProtected<T>(state: BufferState<T>, id: string, idOf: IdOf<T>): boolean {
  return has(state.added, id, idOf) || has(state.updated, id, idOf) || state.deleted.includes(id) || (state.inFlight.get(id) ?? 0) > 0;
}

/**
 * After a save of `id` failed (and its in-flight count was already taken back), the item goes back
 * to its version in the latest controlling list: a failed add disappears, a failed delete comes
 * back at the front, a failed update shows the stored version again. An item that has been changed
 * again, or has another save in flight, is left as it is: the newer change wins.
 */
export function revertItem<T>(state: BufferState<T>, id: string, idOf: IdOf<T>): BufferState<T> {
  if (isProtected(state, id, idOf)) return state;
  const stored = state.latest.find((item) => idOf(item) === id);
  if (!stored) return { ...state, local: without(state.local, id, idOf) };
  if (has(state.local, id, idOf)) return { ...state, local: replace(state.local, stored, idOf) };
  return { ...state, local: [stored, ...state.local] };
}

/**
 * Takes in a new controlling list. With nothing protected it simply replaces the local list.
 * Otherwise a protected item keeps its local version (or stays deleted when it is gone locally),
 * every other item takes the incoming version, and protected items that exist only locally stay at
 * the front. So a late echo of the server or a delta poll never snaps an item back while it is
 * being edited. A list equal by value to the last one changes nothing.
 */
export function mergeIncoming<T>(state: BufferState<T>, incoming: readonly T[], idOf: IdOf<T>): BufferState<T> {
  if (incoming === state.latest || dequal(incoming, state.latest)) return state;
  const nothingProtected = !state.added.length && !state.updated.length && !state.deleted.length && !state.inFlight.size;
  if (nothingProtected) return { ...state, local: incoming, latest: incoming };
  const guarded = (id: string) => isProtected(state, id, idOf);
  const localById = new Map(state.local.map((item) => [idOf(item), item]));
  const incomingIds = new Set(incoming.map(idOf));
  const merged: T[] = [];
  for (const item of incoming) {
    const id = idOf(item);
    if (!guarded(id)) merged.push(item);
    else if (localById.has(id)) merged.push(localById.get(id) as T);
  }
  const onlyLocal = state.local.filter((item) => guarded(idOf(item)) && !incomingIds.has(idOf(item)));
  return { ...state, local: [...onlyLocal, ...merged], latest: incoming };
}
