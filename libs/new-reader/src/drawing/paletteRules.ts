import type { DrawTool } from './session';

export type PaletteAction = { tool: DrawTool } | 'undo' | 'redo' | 'delete' | 'done';

interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

const TOOL_KEYS: Record<string, DrawTool> = { p: 'Pen', e: 'Eraser', t: 'Text', a: 'Area', l: 'Lasso' };

/** Every tool of drawing mode. */
export const ALL_TOOLS: ReadonlySet<DrawTool> = new Set<DrawTool>(['Select', 'Lasso', 'Pen', 'Eraser', 'Text', 'Area']);

/** The tools the reader offers: those whose page layers it has. */
export const OFFERED_TOOLS: ReadonlySet<DrawTool> = new Set<DrawTool>(['Select', 'Lasso', 'Pen', 'Eraser', 'Text', 'Area']);

/** What a key pressed anywhere in the document does while drawing mode is on, if anything. */
export function paletteShortcut(press: KeyPress, offered: ReadonlySet<DrawTool> = ALL_TOOLS): PaletteAction | undefined {
  const command = press.ctrlKey || press.metaKey;
  const key = press.key.toLowerCase();
  if (command && key === 'z') return press.shiftKey ? 'redo' : 'undo';
  if (command && key === 'y') return 'redo';
  if (command || press.altKey) return undefined;
  if (press.key === 'Delete' || press.key === 'Backspace') return 'delete';
  if (press.key === 'Escape') return 'done';
  const tool = TOOL_KEYS[key];
  return tool && offered.has(tool) ? { tool } : undefined;
}

/** Keys typed into a field, editable text or a dialog are the field's, not the palette's. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="dialog"], dialog')) return true;
  return target instanceof HTMLElement && target.isContentEditable === true;
}

export const PALETTE_WIDTH = 100;
const PALETTE_GAP = 16;
const AREA_MARGIN = 8;

/**
 * Where the wide palette docks: right of the rightmost page in view when it fits; else left of the
 * leftmost one when that fits (two pages side by side leave room only there); else against the
 * reading area's right edge. Boxes are relative to the reading area.
 */
export function dockedLeft(pages: readonly { left: number; right: number; top: number; bottom: number }[], area: { width: number; height: number }): number | undefined {
  const inView = pages.filter((page) => page.bottom > 0 && page.top < area.height && page.right > 0 && page.left < area.width);
  if (!inView.length) return undefined;
  const beside = Math.max(...inView.map((page) => page.right)) + PALETTE_GAP;
  if (beside + PALETTE_WIDTH <= area.width - AREA_MARGIN) return beside;
  const before = Math.min(...inView.map((page) => page.left)) - PALETTE_GAP - PALETTE_WIDTH;
  return before >= AREA_MARGIN ? before : area.width - PALETTE_WIDTH - PALETTE_GAP;
}

export function paletteTop(pinnedToolbars: boolean): number {
  return pinnedToolbars ? 72 : 16;
}

/** The next button of a toolbar with one tabbable button, for an arrow, Home or End; none for other keys. */
export function rovingIndex(key: string, index: number, count: number): number | undefined {
  if (count <= 0) return undefined;
  if (key === 'ArrowRight' || key === 'ArrowDown') return (index + 1) % count;
  if (key === 'ArrowLeft' || key === 'ArrowUp') return (index - 1 + count) % count;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return undefined;
}

export type SaveLine = 'Not saved' | 'Saving…' | 'Saved';

export function saveLine(unsaved: number, notSaved: number): SaveLine {
  if (notSaved > 0) return 'Not saved';
  return unsaved > 0 ? 'Saving…' : 'Saved';
}

/** A multiple selection after some of its items went away: the rest if two or more remain, else none. */
export function remainingSelection(ids: readonly string[], present: (id: string) => boolean): readonly string[] {
  const kept = ids.filter(present);
  if (kept.length === ids.length) return ids;
  return kept.length >= 2 ? kept : [];
}

/** The palette's hint with Select or Lasso and no single item selected. */
export function selectionHint(selected: number): string {
  return selected > 0 ? `${selected} selected: group or delete them from their bar.` : 'Tap an item to change or share it.';
}
