import { filterAnnoByOptions, type FilteredAnnotation } from '../highlights/filterAnnoByOptions';
import { applyOverrides, moveBy, type Overrides, type PlacedItem } from '../drawing/overrides';

type ShownItem = PlacedItem & FilteredAnnotation;

export interface ShowContext<T extends ShownItem> {
  pageNumber: number;
  bookId: string;
  userId: string | undefined;
  /** The notes filter (its label and types, and its authors), when one is set. */
  filter: { text: string; users: readonly string[] | undefined } | undefined;
  /** Drawing mode is on for this page. */
  drawing: boolean;
  overrides: Overrides<T>;
  /** Ids of the items selected together, and how far they are being dragged. */
  multi: readonly string[];
  multiDrag: { dx: number; dy: number } | undefined;
  /** The text box being typed in: its editor draws it. */
  editingTextId: string | undefined;
}

/**
 * The items a page's layer draws: those the notes filter lets through (and, while drawing, always
 * the user's own, so one sees what one draws), with unsaved changes laid over them, the selected
 * group shown where it is being dragged, and the text box being edited left to its editor.
 */
export function itemsToShow<T extends ShownItem>(annotations: readonly T[], context: ShowContext<T>): readonly T[] {
  const { filter, drawing, userId } = context;
  const filtered = filter
    ? annotations.filter((item) => filterAnnoByOptions(item, filter.text, filter.users) || (drawing && !!userId && item.author === userId))
    : annotations;
  let shown = applyOverrides(filtered, context.overrides, context.pageNumber, context.bookId);
  const { multiDrag, multi, editingTextId } = context;
  if (multiDrag && multi.length) {
    const moving = new Set(multi);
    shown = shown.map((item) => (moving.has(item.id) ? moveBy(item, multiDrag.dx, multiDrag.dy) : item));
  }
  return editingTextId ? shown.filter((item) => item.id !== editingTextId) : shown;
}
