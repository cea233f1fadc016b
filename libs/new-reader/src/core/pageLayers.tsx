import { createContext, useContext, type ComponentType } from 'react';

/** What a layer drawn over a PDF page is given. */
export interface PdfPageLayerProps {
  pageNumber: number;
  /** The page's view scale. */
  scale: number;
  width: number;
  height: number;
  /** The page's cell: its clicks reach the layers. */
  pageContainer: HTMLElement | null;
  /** The page's text layer, the origin of stored rectangles; none until the page is drawn. */
  rootContainer: HTMLElement | null;
  zIndex?: number;
  visible?: boolean;
}

/**
 * The layers each PDF page draws over its text (highlights; later drawings and items), which live
 * in modules of their own on the application store.
 */
export const PdfPageLayersContext = createContext<readonly ComponentType<PdfPageLayerProps>[]>([]);

export function usePdfPageLayers(): readonly ComponentType<PdfPageLayerProps>[] {
  return useContext(PdfPageLayersContext);
}

/** What the grid gives an open thread strip's cell: its size on screen and the side it lies on. */
export interface PdfThreadStripProps {
  pageNumber: number;
  width: number;
  height: number;
  /** The pages flow horizontally: the strip lies beside its page rather than below it. */
  side: boolean;
}

/** The strip the PDF grid lays in after a page whose notes are open; none in a reader without notes. */
export const PdfThreadStripContext = createContext<ComponentType<PdfThreadStripProps> | null>(null);

export function usePdfThreadStrip(): ComponentType<PdfThreadStripProps> | null {
  return useContext(PdfThreadStripContext);
}
