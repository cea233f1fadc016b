import { afterEach, describe, expect, it } from 'vitest';
import { clearPracticeMemory, PRACTICE_KEEP_MS, practiceKey, practiceNotes } from './practiceNotes';

afterEach(() => {
  localStorage.clear();
  clearPracticeMemory();
});

describe('practiceNotes', () => {
  it('claims only notes made while collecting that were not there before', () => {
    const store = practiceNotes('u1', () => 1000);
    expect(store.claim('n0')).toBe(false);
    store.begin('book', ['old']);
    expect(store.since()).toBe(1000);
    expect(store.claim('old')).toBe(false);
    expect(store.claim('new')).toBe(true);
    expect(store.claim('new')).toBe(true);
    store.stop();
    expect(store.claim('later')).toBe(false);
    expect(store.has('new')).toBe(true);
    store.end();
    expect(store.pendingIn('book')).toEqual([{ id: 'new', book: 'book', since: 1000 }]);
    expect(store.pendingIn('other')).toEqual([]);
  });

  it('carries on when begun again in the same book, and starts afresh in another', () => {
    let time = 1;
    const store = practiceNotes('u1', () => time);
    store.begin('a', []);
    time = 5;
    store.begin('a', ['made-in-between']);
    expect(store.since()).toBe(1);
    expect(store.claim('made-in-between')).toBe(true);
    store.begin('b', ['x']);
    expect(store.since()).toBe(5);
  });

  it("tells the notes of the practice under way from an earlier practice's still waiting in the book", () => {
    let time = 1;
    const store = practiceNotes('u1', () => time);
    store.begin('a', []);
    store.claim('earlier');
    store.end();
    time = 50;
    store.begin('a', ['earlier']);
    expect(store.before()).toEqual(['earlier']);
    store.claim('now');
    store.stop();
    expect(store.before()).toEqual([]);
    expect(store.made().map((entry) => entry.id)).toEqual(['now']);
    store.end();
    expect(store.made()).toEqual([]);
    expect(store.pendingIn('a').map((entry) => entry.id)).toEqual(['earlier', 'now']);
  });

  it('lets pending notes go after the keeping time, and removes the key once nothing is left', () => {
    let time = 0;
    const store = practiceNotes('u1', () => time);
    store.begin('a', []);
    store.claim('n');
    store.end();
    expect(localStorage.getItem(practiceKey('u1'))).not.toBeNull();
    time = PRACTICE_KEEP_MS + 1;
    expect(store.pendingIn('a')).toEqual([]);
    store.forget(['n']);
    expect(localStorage.getItem(practiceKey('u1'))).toBeNull();
  });

  it.each([
    ['not JSON', '{'],
    ['pending not a list', '{"pending":{}}'],
    ['an entry without a text id', '{"pending":[{"id":3,"book":"a","since":1}]}'],
    ['an entry without a number since', '{"pending":[{"id":"n","book":"a","since":"1"}]}'],
  ])('ignores a stored value with %s, keeping the copy in memory', (_name, text) => {
    const store = practiceNotes('u1', () => 10);
    store.begin('a', []);
    store.claim('kept');
    localStorage.setItem(practiceKey('u1'), text);
    expect(store.has('kept')).toBe(true);
  });

  it('keeps working in memory when storage throws', () => {
    const original = Object.getOwnPropertyDescriptor(window, 'localStorage')!;
    Object.defineProperty(window, 'localStorage', { configurable: true, get: () => { throw new Error('denied'); } });
    try {
      const store = practiceNotes('u2', () => 10);
      store.begin('a', []);
      expect(store.claim('n')).toBe(true);
      expect(practiceNotes('u2', () => 20).has('n')).toBe(true);
    } finally {
      Object.defineProperty(window, 'localStorage', original);
    }
  });
});
