/**
 * When the reader's two toolbars show, and how far the pages keep clear of them. Pure rules, so
 * the connected bars and the document viewer share one reading of them.
 */

/** What the toolbar rules depend on. */
export interface ToolbarState {
  /** The screen is wide enough for both toolbars to stay out. */
  pinned: boolean;
  /** The document type the reader shows ("PDF", "EPUB", "PLAYER", "IMAGE"), if known yet. */
  type?: string;
  /** The application's `toolbarsOpen`: the reader tapped the bars out. */
  toolbarsOpen: boolean;
  readerView: boolean;
  drawing: boolean;
}

const isPaged = (type: string | undefined) => type === 'PDF' || type === 'EPUB';

export function topToolbarShown({ pinned, type, toolbarsOpen, readerView, drawing }: ToolbarState): boolean {
  if (pinned) return true;
  // Reader view brings a bar of its own at the top of a small screen.
  if (readerView) return false;
  // A player has no pages to tap, so its way back always shows.
  if (type === 'PLAYER') return true;
  return toolbarsOpen && !drawing;
}

export function bottomToolbarShown({ pinned, type, toolbarsOpen, readerView, drawing }: ToolbarState): boolean {
  if (!isPaged(type)) return false;
  // The drawing palette takes the bottom of a small screen.
  if (drawing && !pinned) return false;
  return pinned || readerView || toolbarsOpen;
}

/** The height of each of the two bars, a row of 3 rem. */
export const TOOLBAR_HEIGHT_PX = 48;

export interface ToolbarInsets {
  top: number;
  bottom: number;
}

export interface ViewerPadding {
  paddingTop: number | string;
  paddingBottom: number | string;
}

/**
 * The padding of the document area. Pinned toolbars lay the pages out between them; toolbars that
 * come and go lie over the pages instead. Reader view on a small screen keeps clear of the bottom
 * toolbar and of the screen's own top area (a notch), its bar lying inside its own page.
 */
export function viewerPadding({ pinned, readerView }: Pick<ToolbarState, 'pinned' | 'readerView'>, insets: ToolbarInsets): ViewerPadding {
  if (pinned) return { paddingTop: insets.top, paddingBottom: insets.bottom };
  if (readerView) return { paddingTop: 'env(safe-area-inset-top, 0px)', paddingBottom: insets.bottom };
  return { paddingTop: 0, paddingBottom: 0 };
}
