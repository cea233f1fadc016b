import { describe, expect, it } from 'vitest';
import { dockedLeft, isTypingTarget, paletteShortcut, paletteTop, remainingSelection, rovingIndex, saveLine, selectionHint, type PaletteAction } from './paletteRules';

const press = (key: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey: boolean }> = {}) => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe('paletteShortcut', () => {
  it.each<[string, ReturnType<typeof press>, PaletteAction | undefined]>([
    ['Ctrl+Z undoes', press('z', { ctrlKey: true }), 'undo'],
    ['Cmd+Shift+Z redoes', press('Z', { metaKey: true, shiftKey: true }), 'redo'],
    ['Ctrl+Y redoes', press('y', { ctrlKey: true }), 'redo'],
    ['P takes the pen', press('p'), { tool: 'Pen' }],
    ['Shift+E takes the eraser', press('E', { shiftKey: true }), { tool: 'Eraser' }],
    ['L takes the lasso', press('l'), { tool: 'Lasso' }],
    ['Ctrl+P is the browser’s', press('p', { ctrlKey: true }), undefined],
    ['Alt+T is not a tool', press('t', { altKey: true }), undefined],
    ['Backspace deletes', press('Backspace'), 'delete'],
    ['Escape ends drawing', press('Escape'), 'done'],
    ['another letter does nothing', press('x'), undefined],
  ])('%s', (_name, key, action) => expect(paletteShortcut(key)).toEqual(action));
});

describe('isTypingTarget', () => {
  it('is true inside fields, editable text and dialogs, and false on the page', () => {
    document.body.innerHTML = `
      <input id="field"><textarea id="area"></textarea>
      <div contenteditable="true"><p id="editable">x</p></div>
      <div role="dialog"><button id="in-dialog">OK</button></div>
      <button id="page">Page</button>`;
    const at = (id: string) => document.getElementById(id);
    expect(['field', 'area', 'editable', 'in-dialog', 'page'].map((id) => isTypingTarget(at(id)))).toEqual([true, true, true, true, false]);
    expect(isTypingTarget(null)).toBe(false);
  });
});

describe('docking the wide palette', () => {
  const page = (left: number, right: number, top = 0, bottom = 800) => ({ left, right, top, bottom });
  it.each([
    ['beside the rightmost page in view', [page(100, 700), page(100, 650, 900, 1700)], 1000, 716],
    ['against the right edge when it fits on neither side', [page(0, 900)], 1000, 884],
    ['left of two pages side by side that run off the right', [page(321, 779), page(795, 1253)], 1100, 205],
    ['a page scrolled out of view does not count', [page(100, 500), page(100, 900, 2000, 2800)], 1000, 516],
  ])('%s', (_name, pages, width, left) => expect(dockedLeft(pages, { width, height: 1000 })).toBe(left));

  it('keeps its place without a page to measure, and sits lower under pinned toolbars', () => {
    expect(dockedLeft([], { width: 1000, height: 1000 })).toBeUndefined();
    expect([paletteTop(true), paletteTop(false)]).toEqual([72, 16]);
  });
});

describe('rovingIndex', () => {
  it.each([
    ['ArrowRight', 2, 3, 0],
    ['ArrowUp', 0, 3, 2],
    ['Home', 2, 3, 0],
    ['End', 0, 3, 2],
    ['Tab', 0, 3, undefined],
  ])('%s from %d of %d → %s', (key, index, count, next) => expect(rovingIndex(key, index, count)).toBe(next));
});

describe('the save line and the hint', () => {
  it.each([
    [0, 0, 'Saved'],
    [2, 0, 'Saving…'],
    [2, 1, 'Not saved'],
  ])('%d unsaved, %d failed: %s', (unsaved, failed, line) => expect(saveLine(unsaved, failed)).toBe(line));

  it('counts the multiple selection', () => {
    expect(selectionHint(3)).toBe('3 selected: group or delete them from their bar.');
    expect(selectionHint(0)).toBe('Tap an item to change or share it.');
  });
});

describe('remainingSelection', () => {
  it('keeps two or more that remain, else empties, and is unchanged when all remain', () => {
    const ids = ['a', 'b', 'c'];
    expect(remainingSelection(ids, () => true)).toBe(ids);
    expect(remainingSelection(ids, (id) => id !== 'b')).toEqual(['a', 'c']);
    expect(remainingSelection(ids, (id) => id === 'a')).toEqual([]);
  });
});
