import { describe, expect, it } from 'vitest';
import { HISTORY_LIMIT, emptyHistory, pushEntry, rekeyHistory, takeRedo, takeUndo, type History } from './history';

interface Item {
  id: string;
  v: number;
}

const step = (id: string, before: number | null, after: number | null) => [
  { id, before: before === null ? null : { id, v: before }, after: after === null ? null : { id, v: after } },
];

describe('drawing history', () => {
  it('undoes and redoes steps in order, and a new step forgets what could be redone', () => {
    let history: History<Item> = emptyHistory();
    history = pushEntry(history, step('a', null, 1));
    history = pushEntry(history, step('a', 1, 2));
    const first = takeUndo(history);
    expect(first?.entry).toEqual(step('a', 1, 2));
    const again = takeRedo(first!.history);
    expect(again?.entry).toEqual(step('a', 1, 2));
    expect(again?.history).toEqual(history);
    const branched = pushEntry(first!.history, step('b', null, 1));
    expect(branched.redo).toEqual([]);
    expect(takeRedo(branched)).toBeUndefined();
  });

  it('ignores an empty step and answers nothing from an empty stack', () => {
    const history: History<Item> = pushEntry(emptyHistory(), step('a', 1, 2));
    const { history: undone } = takeUndo(history)!;
    expect(pushEntry(undone, [])).toBe(undone);
    expect(takeUndo(emptyHistory<Item>())).toBeUndefined();
  });

  it('keeps the last 200 steps: the 201st drops the oldest', () => {
    let history: History<Item> = emptyHistory();
    for (let v = 0; v <= HISTORY_LIMIT; v += 1) history = pushEntry(history, step('a', v, v + 1));
    expect(history.undo).toHaveLength(HISTORY_LIMIT);
    expect(history.undo[0]).toEqual(step('a', 1, 2));
  });

  it('rewrites an id moved by a redo in both stacks, in the change and in the states it carries', () => {
    let history: History<Item> = emptyHistory();
    history = pushEntry(history, [...step('a', null, 1), ...step('b', null, 1)]);
    history = pushEntry(history, step('a', 1, null));
    const { history: undone } = takeUndo(history)!;
    const moved = rekeyHistory(undone, 'a', 'n');
    expect(moved.undo[0]).toEqual([
      { id: 'n', before: null, after: { id: 'n', v: 1 } },
      { id: 'b', before: null, after: { id: 'b', v: 1 } },
    ]);
    expect(moved.redo[0]).toEqual([{ id: 'n', before: { id: 'n', v: 1 }, after: null }]);
  });
});
