import { createContext, useContext } from 'react';
import type { PlacedItem, Overrides } from './overrides';

export type DrawTool = 'Pen' | 'Text' | 'Area' | 'Eraser' | 'Select' | 'Lasso';
export type AreaStyle = 'filled' | 'outline';
export type AreaShape = 'Rectangle' | 'Circle';

export interface Point {
  x: number;
  y: number;
}

/** A new resource to place in the middle of a page, or an item to select, once drawing starts there. */
export interface PendingItem<T extends PlacedItem = PlacedItem> {
  pageNumber: number;
  anno?: T;
  id?: string;
}

/** What drawing mode offers the palette and the page layers. */
export interface DrawingSessionValue<T extends PlacedItem = PlacedItem> {
  active: boolean;
  tool: DrawTool;
  setTool(tool: DrawTool): void;
  colour: string;
  setColour(value: string): void;
  width: number;
  setWidth(value: number): void;
  areaColour: string;
  setAreaColour(value: string): void;
  areaStyle: AreaStyle;
  setAreaStyle(value: AreaStyle): void;
  areaShape: AreaShape;
  setAreaShape(value: AreaShape): void;
  /** A pen has been used in this session. */
  penSeen: boolean;
  markPenSeen(): void;
  overrides: Overrides<T>;
  canUndo: boolean;
  canRedo: boolean;
  undo(): void;
  redo(): void;
  commitStroke(pageNumber: number, points: readonly Point[], startedAt?: number): void;
  beginErase(): void;
  /** Whether anything was erased. */
  eraseAt(pageNumber: number, point: Point, tolerance: number): boolean;
  endErase(): void;
  /** Writes one item (null deletes it) as one undo step. */
  writeExternal(id: string, anno: T | null): void;
  /** Writes several items as one undo step. */
  writeMany(changes: readonly { id: string; anno: T | null }[]): void;
  /** The item as the session has it now; null when it is gone. */
  itemNow(id: string): T | null;
  pendingItem: PendingItem<T> | undefined;
  setPendingItem(item: PendingItem<T> | undefined): void;
  /** Ids selected together; empty when one item or none is selected. */
  multi: readonly string[];
  setMulti(ids: readonly string[]): void;
  /** While several selected items are dragged, how far, in item units. */
  multiDrag: { dx: number; dy: number } | undefined;
  setMultiDrag(offset: { dx: number; dy: number } | undefined): void;
  editingTextId: string | undefined;
  beginTextEdit(id: string): void;
  openTextBox(id: string): void;
  pendingTextId: string | undefined;
  clearPendingText(): void;
  setTextCloser(close: () => void): void;
  dropTextCloser(close: () => void): void;
  closeOpenText(): void;
  /** The open box's text as typed so far: saved in the background, no undo step of its own. */
  updateText(anno: T): void;
  /** The box closes with what it holds, or null when it ended empty (a new empty box is never kept). */
  endTextEdit(id: string, anno: T | null): void;
  /** Changes the server has not acknowledged yet. */
  unsaved: number;
  /** Of those, how many failed. */
  notSaved: number;
  retrySaves(): void;
  done(): void;
}

const nothing = () => {};

/**
 * The session outside drawing mode. Every drawing operation does nothing, but what outlives
 * drawing mode stays live when a provider gives it: the overrides and the save counts (unsaved
 * drawings stay shown after it ends), the pen's colour and width, and the pending item (Add
 * resource asks for one before drawing mode is on).
 */
export function inactiveSession<T extends PlacedItem = PlacedItem>(
  live: Partial<Pick<DrawingSessionValue<T>, 'overrides' | 'unsaved' | 'notSaved' | 'retrySaves' | 'colour' | 'width' | 'pendingItem' | 'setPendingItem'>> = {},
): DrawingSessionValue<T> {
  return {
    active: false,
    tool: 'Select',
    setTool: nothing,
    colour: '#000000',
    setColour: nothing,
    width: 4,
    setWidth: nothing,
    areaColour: '#facc15',
    setAreaColour: nothing,
    areaStyle: 'filled',
    setAreaStyle: nothing,
    areaShape: 'Rectangle',
    setAreaShape: nothing,
    penSeen: false,
    markPenSeen: nothing,
    overrides: new Map(),
    canUndo: false,
    canRedo: false,
    undo: nothing,
    redo: nothing,
    commitStroke: nothing,
    beginErase: nothing,
    eraseAt: () => false,
    endErase: nothing,
    writeExternal: nothing,
    writeMany: nothing,
    itemNow: () => null,
    pendingItem: undefined,
    setPendingItem: nothing,
    multi: [],
    setMulti: nothing,
    multiDrag: undefined,
    setMultiDrag: nothing,
    editingTextId: undefined,
    beginTextEdit: nothing,
    openTextBox: nothing,
    pendingTextId: undefined,
    clearPendingText: nothing,
    setTextCloser: nothing,
    dropTextCloser: nothing,
    closeOpenText: nothing,
    updateText: nothing,
    endTextEdit: nothing,
    unsaved: 0,
    notSaved: 0,
    retrySaves: nothing,
    done: nothing,
    ...live,
  };
}

const INACTIVE = inactiveSession();

/** Drawing mode's session; the reader core provides it around the reader's content. */
export const DrawingSessionContext = createContext<DrawingSessionValue>(INACTIVE);

export function useDrawingSession(): DrawingSessionValue {
  return useContext(DrawingSessionContext);
}
