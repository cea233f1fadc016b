import { dequal } from 'dequal';
import type { OverlayAnnotation, PathAnnotation } from '@quillmere/data';
import { newPathItem } from './drawingItems';
import { applyOverrides, type Overrides } from './overrides';
import { emptyHistory, pushEntry, rekeyHistory, takeRedo, takeUndo, type History, type HistoryChange } from './history';
import { AnnotationSaveQueue, type SaveQueueApi, type SaveQueueTimers } from './saveQueue';
import { appendStroke, eraseAlong, joinsDrawing, pathDataFromStrokes, simplifyStroke, type DrawingRun } from './strokeGeometry';
import type { Point } from './session';

type Item = OverlayAnnotation;

export interface SessionCoreOptions {
  api: SaveQueueApi<Item>;
  userId(): string | undefined;
  bookId(): string | undefined;
  /** The item as the store holds it. */
  storeItem(id: string): Item | undefined;
  /** The page's items as the store holds them. */
  storePage(pageNumber: number): readonly Item[];
  newId(): string;
  now?(): number;
  timers?: SaveQueueTimers;
  isRefusal?(error: unknown): boolean;
  isConflict?(error: unknown): boolean;
  onSaveError?(id: string, error: unknown): void;
  /** Something the session shows changed: overrides, history or the save counts. */
  onChange?(): void;
}

interface StateChange {
  id: string;
  anno: Item | null;
  /** The item as it was, when the server may already have it. */
  known: Item | null;
}

/** Only the user's own ink is erased: a teacher's eraser never wipes a student's work by brushing past it. */
const erasable = (anno: Item, userId: string): anno is PathAnnotation => anno.type === 'Path' && !anno.deleted && anno.author === userId;

/**
 * Drawing mode's changes without the screen: the overrides shown ahead of the store, the undo
 * history, the drawing that strokes keep joining, and the save queue that sends it all.
 */
export class DrawingSessionCore {
  overrides: Overrides<Item> = new Map();
  history: History<Item> = emptyHistory();
  run: DrawingRun | undefined;
  pen = { colour: '#000000', width: 4 };
  unsaved = 0;
  notSaved = 0;
  readonly queue: AnnotationSaveQueue<Item>;
  private erasing: Map<string, Item | null> | undefined;
  private readonly textBefore = new Map<string, Item | null>();
  private readonly now: () => number;

  constructor(private readonly options: SessionCoreOptions) {
    this.now = options.now ?? Date.now;
    this.queue = new AnnotationSaveQueue<Item>({
      api: options.api,
      withId: (item, id) => ({ ...item, id }),
      newId: options.newId,
      isRefusal: options.isRefusal,
      isConflict: options.isConflict,
      timers: options.timers,
      onRekey: (oldId, newId) => this.rekey(oldId, newId),
      onError: (id, error) => options.onSaveError?.(id, error),
      onPendingChange: (count) => this.counted('unsaved', count),
      onFailedChange: (count) => this.counted('notSaved', count),
    });
  }

  /** The item as the session has it now: its override, else the store's; null when it is gone. */
  itemNow(id: string): Item | null {
    if (this.overrides.has(id)) return this.overrides.get(id) ?? null;
    const stored = this.options.storeItem(id);
    return stored && !stored.deleted ? stored : null;
  }

  /** Drawing mode starts: a fresh history and no drawing to join. */
  start(): void {
    this.history = emptyHistory();
    this.run = undefined;
    this.erasing = undefined;
    this.changed();
  }

  endRun(): void {
    this.run = undefined;
  }

  commitStroke(pageNumber: number, points: readonly Point[], startedAt: number = this.now()): void {
    const userId = this.options.userId();
    const bookId = this.options.bookId();
    const stroke = simplifyStroke(points);
    if (!userId || !bookId || !stroke.length) return;
    const { colour, width } = this.pen;
    const at = this.now();
    const stamp = new Date(at).toISOString();
    const current = this.run ? this.itemNow(this.run.id) : null;
    const joined = current?.type === 'Path' && joinsDrawing(this.run, current, { pageNumber, colour, width, startedAt, first: stroke[0]! }) ? current : null;
    const after: PathAnnotation = joined
      ? { ...joined, clientUpdated: stamp, data: { ...joined.data, ...appendStroke(joined.data, stroke) } }
      : newPathItem({ id: this.options.newId(), now: stamp, userId, bookId, pageNumber }, colour, width, pathDataFromStrokes([stroke], width));
    this.run = { id: after.id, pageNumber, colour, width, lastStrokeAt: at };
    this.applyStates([{ id: after.id, anno: after, known: joined }]);
    this.record([{ id: after.id, before: joined, after }]);
  }

  beginErase(): void {
    this.erasing = new Map();
  }

  /** Cuts the user's ink under the eraser; whether anything was erased. */
  eraseAt(pageNumber: number, point: Point, tolerance: number): boolean {
    const userId = this.options.userId();
    const bookId = this.options.bookId();
    if (!userId || !bookId) return false;
    const stamp = new Date(this.now()).toISOString();
    const changes: StateChange[] = [];
    for (const anno of applyOverrides(this.options.storePage(pageNumber), this.overrides, pageNumber, bookId)) {
      if (!erasable(anno, userId)) continue;
      const data = eraseAlong(anno.data, point, tolerance);
      if (data === anno.data) continue;
      changes.push({ id: anno.id, anno: data ? { ...anno, clientUpdated: stamp, data } : null, known: anno });
      if (this.erasing && !this.erasing.has(anno.id)) this.erasing.set(anno.id, anno);
    }
    if (!changes.length) return false;
    this.applyStates(changes);
    if (!this.erasing) this.record(changes.map(({ id, known, anno }) => ({ id, before: known, after: anno })));
    return true;
  }

  /** One undo step for the whole gesture; a gesture that touched nothing records nothing. */
  endErase(): void {
    const touched = this.erasing;
    this.erasing = undefined;
    if (touched?.size) this.record([...touched].map(([id, before]) => ({ id, before, after: this.itemNow(id) })));
  }

  /** A move, resize or delete made with the Select tool: one undo step. */
  writeExternal(id: string, anno: Item | null): void {
    this.writeMany([{ id, anno }]);
  }

  /** Several items written as one undo step (group, ungroup, delete several). */
  writeMany(writes: readonly { id: string; anno: Item | null }[]): void {
    const changes = writes.map(({ id, anno }) => ({ id, anno, known: this.itemNow(id) }));
    if (!changes.length) return;
    this.applyStates(changes);
    this.record(changes.map(({ id, known, anno }) => ({ id, before: known, after: anno })));
  }

  undo(): void {
    const taken = takeUndo(this.history);
    if (!taken) return;
    this.history = taken.history;
    this.applyStates([...taken.entry].reverse().map((change) => ({ id: change.id, anno: change.before, known: this.itemNow(change.id) })));
  }

  redo(): void {
    const taken = takeRedo(this.history);
    if (!taken) return;
    this.history = taken.history;
    this.applyStates(taken.entry.map((change) => ({ id: change.id, anno: change.after, known: this.itemNow(change.id) })));
  }

  /** A box opens: its state now is what one undo step of this pass of typing goes back to. */
  beginTextEdit(id: string): void {
    if (!this.textBefore.has(id)) this.textBefore.set(id, this.itemNow(id));
  }

  /** Typing is saved in the background, without an undo step of its own. */
  updateText(anno: Item): void {
    this.applyStates([{ id: anno.id, anno, known: this.itemNow(anno.id) }]);
  }

  /** A box closes with what it holds now, null when it ended empty. */
  endTextEdit(id: string, anno: Item | null): void {
    const before = this.textBefore.has(id) ? (this.textBefore.get(id) ?? null) : this.itemNow(id);
    this.textBefore.delete(id);
    if (before === null && anno === null) {
      // A new box that ends empty is never kept: whatever typing created meanwhile is deleted,
      // and stays hidden even where the store already holds it, until the delete is through.
      if (this.overrides.has(id)) {
        const overrides = new Map(this.overrides);
        overrides.set(id, null);
        this.overrides = overrides;
        this.queue.set(id, null);
        this.changed();
      }
      return;
    }
    const current = this.itemNow(id);
    if (!dequal(anno, current)) this.applyStates([{ id, anno, known: current }]);
    if (!dequal(anno, before)) this.record([{ id, before, after: anno }]);
  }

  /** Drawing mode ends: a gesture in progress is forgotten and everything waiting is sent. */
  done(): Promise<void> {
    this.erasing = undefined;
    this.run = undefined;
    return this.queue.flush();
  }

  /** Once drawing mode is over, only the changes still unsaved stay shown ahead of the store. */
  dropSavedOverrides(): void {
    const unsaved = new Set(this.queue.unsavedIds());
    if ([...this.overrides.keys()].every((id) => unsaved.has(id))) return;
    this.overrides = new Map([...this.overrides].filter(([id]) => unsaved.has(id)));
    this.changed();
  }

  private applyStates(changes: readonly StateChange[]): void {
    const overrides = new Map(this.overrides);
    for (const { id, anno, known } of changes) {
      // The server has it, so a later change is an update or a delete rather than a create.
      if (known && !overrides.has(id)) this.queue.track(id, known);
      overrides.set(id, anno);
      this.overrides = overrides;
      this.queue.set(id, anno);
    }
    this.changed();
  }

  private record(entry: readonly HistoryChange<Item>[]): void {
    this.history = pushEntry(this.history, entry);
    this.changed();
  }

  private rekey(oldId: string, newId: string): void {
    this.history = rekeyHistory(this.history, oldId, newId);
    if (this.overrides.has(oldId)) {
      const overrides = new Map(this.overrides);
      const moved = overrides.get(oldId) ?? null;
      overrides.delete(oldId);
      overrides.set(newId, moved && { ...moved, id: newId });
      this.overrides = overrides;
    }
    if (this.run?.id === oldId) this.run = { ...this.run, id: newId };
    this.changed();
  }

  private counted(which: 'unsaved' | 'notSaved', count: number): void {
    if (this[which] === count) return;
    this[which] = count;
    this.changed();
  }

  private changed(): void {
    this.options.onChange?.();
  }
}

/** The toast for a drawing that failed to save, or none for a refusal (the store's own toast names why, and it is not retried). */
export function drawingSaveToast(refused: boolean): string | undefined {
  return refused ? undefined : "Your drawing isn't saved yet. It stays on the page and we'll keep trying: check your connection.";
}
