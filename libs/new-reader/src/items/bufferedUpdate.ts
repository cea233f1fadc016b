import type { Rect } from '@quillmere/data';

/** The fields of a page item that a move or resize on the page hands on to be saved. */
export interface PageItem {
  id: string;
  type?: string;
  author?: string;
  book?: string;
  bookType?: string;
  color?: string;
  tags?: string[];
  selectedText?: string;
  location?: { pageNumber?: number; range?: string } | null;
  data?: ({ rect?: Rect; variant?: string } & Record<string, unknown>) | null;
}

const ICON_SIZE = 50;

const hasSize = (rect: Rect | undefined) =>
  !!rect && Number.isFinite(rect.width) && Number.isFinite(rect.height) && rect.width > 0 && rect.height > 0;

/**
 * The item as the page saves it after a move or resize: placed on this page of the open book, a
 * PDF item with no selected text, its author unchanged (a teacher moving a pupil's drawing leaves
 * it the pupil's). Its own colour and tags are kept, so that moving an item never wipes them. A clip
 * or rich note shown as an icon keeps the size it was given, and gets the icon's 50 × 50 only when
 * it has none.
 */
export function bufferedUpdate<T extends PageItem>(item: T, pageNumber: number, bookId: string): T {
  const location: { pageNumber: number; range?: string } = { pageNumber };
  if (item.type === 'Text') location.range = item.location?.range ?? '';
  let data = item.data;
  const icon = (item.type === 'Media' || item.type === 'HTML') && data?.variant === 'Icon';
  if (icon && data && !hasSize(data.rect)) {
    data = { ...data, rect: { x: data.rect?.x ?? 0, y: data.rect?.y ?? 0, width: ICON_SIZE, height: ICON_SIZE } };
  }
  return {
    ...item,
    color: item.color ?? '#000000',
    tags: item.tags ?? [],
    bookType: 'PDF',
    selectedText: '',
    location,
    book: bookId,
    author: item.author,
    data,
  };
}
