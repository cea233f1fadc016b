/**
 * The top toolbar's actions, in the order they stand in the bar. Each rule says when the action
 * is offered for the open book; a new action is one more entry here and one more case where the
 * connected bar carries it out.
 */
export type TopToolbarActionId = 'immersiveReader' | 'notebook' | 'annotations' | 'bookmarks' | 'print' | 'search';

export interface TopToolbarOffer {
  /** The document type the reader shows, if known yet. */
  type?: string;
  /** The book's options allow printing. */
  printable: boolean;
  /** Reader view can be opened: the user has its module, and the book is a PDF or an EPUB that is open. */
  readerView?: boolean;
}

const isPaged = (type: string | undefined) => type === 'PDF' || type === 'EPUB';

const RULES: { id: TopToolbarActionId; offered(offer: TopToolbarOffer): boolean }[] = [
  { id: 'immersiveReader', offered: ({ type, readerView }) => readerView === true && isPaged(type) },
  { id: 'notebook', offered: ({ type }) => isPaged(type) },
  // Books without pages (audio, video, images) keep their annotations in the older sheet.
  { id: 'annotations', offered: ({ type }) => !!type && !isPaged(type) },
  { id: 'bookmarks', offered: ({ type }) => isPaged(type) },
  // Only the PDF viewer prints; elsewhere the button would do nothing.
  { id: 'print', offered: ({ type, printable }) => printable && type === 'PDF' },
  { id: 'search', offered: ({ type }) => isPaged(type) },
];

export function offeredTopToolbarActions(offer: TopToolbarOffer): TopToolbarActionId[] {
  return RULES.filter((rule) => rule.offered(offer)).map((rule) => rule.id);
}
