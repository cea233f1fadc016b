/** One item before and after a change; null means it is not there. */
export interface HistoryChange<T extends { id: string }> {
  id: string;
  before: T | null;
  after: T | null;
}

/** The changes that one undo takes back together (a stroke, an erase gesture, a move, a group). */
export type HistoryEntry<T extends { id: string }> = readonly HistoryChange<T>[];

export interface History<T extends { id: string }> {
  undo: readonly HistoryEntry<T>[];
  redo: readonly HistoryEntry<T>[];
}

export const HISTORY_LIMIT = 200;

export function emptyHistory<T extends { id: string }>(): History<T> {
  return { undo: [], redo: [] };
}

/** Adds a step and forgets what could be redone; the oldest step goes once there are too many. */
export function pushEntry<T extends { id: string }>(history: History<T>, entry: HistoryEntry<T>): History<T> {
  if (!entry.length) return history;
  const undo = [...history.undo, entry];
  return { undo: undo.length > HISTORY_LIMIT ? undo.slice(undo.length - HISTORY_LIMIT) : undo, redo: [] };
}

export function takeUndo<T extends { id: string }>(history: History<T>): { entry: HistoryEntry<T>; history: History<T> } | undefined {
  const entry = history.undo.at(-1);
  if (!entry) return undefined;
  return { entry, history: { undo: history.undo.slice(0, -1), redo: [...history.redo, entry] } };
}

export function takeRedo<T extends { id: string }>(history: History<T>): { entry: HistoryEntry<T>; history: History<T> } | undefined {
  const entry = history.redo.at(-1);
  if (!entry) return undefined;
  return { entry, history: { undo: [...history.undo, entry], redo: history.redo.slice(0, -1) } };
}

/** Follows an item that was saved again under a new id: every step that names it names the new id. */
export function rekeyHistory<T extends { id: string }>(history: History<T>, oldId: string, newId: string): History<T> {
  const state = (value: T | null): T | null => (value && value.id === oldId ? { ...value, id: newId } : value);
  const entry = (changes: HistoryEntry<T>): HistoryEntry<T> =>
    changes.some((change) => change.id === oldId || change.before?.id === oldId || change.after?.id === oldId)
      ? changes.map((change) => ({ id: change.id === oldId ? newId : change.id, before: state(change.before), after: state(change.after) }))
      : changes;
  return { undo: history.undo.map(entry), redo: history.redo.map(entry) };
}
