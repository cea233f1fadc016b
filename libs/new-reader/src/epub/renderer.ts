import type ePubType from 'epubjs';
import type { EpubCFI as EpubCFIType } from 'epubjs';

export interface EpubRenderer {
  ePub: typeof ePubType;
  EpubCFI: typeof EpubCFIType;
  /** The renderer's frame view, the base of the reader's own. */
  IframeView: new (section: unknown, options: Record<string, unknown>) => object;
}

let loading: Promise<EpubRenderer> | undefined;
let loaded: EpubRenderer | undefined;
let comparer: EpubCFIType | undefined;

/**
 * The EPUB renderer, loaded on first use: most sessions open only PDFs, and the renderer with its
 * ZIP reader is a large part of the code. A failed load is tried again on the next call.
 */
export function loadEpubRenderer(): Promise<EpubRenderer> {
  loading ??= import('./rendererModule').then(
    ({ renderer }) => {
      loaded = renderer as unknown as EpubRenderer;
      return loaded;
    },
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/** The renderer once it has loaded; pages and places exist only after that. */
export function loadedEpubRenderer(): EpubRenderer | undefined {
  return loaded;
}

/** The order of two places by the EPUB CFI rules, as the renderer compares them. */
export type CfiCompare = (a: string, b: string) => number;

/**
 * The renderer's CFI comparison, once the renderer has loaded. A CFI that does not name a place
 * in a section (the renderer reads "epubcfi()" as a place before the whole book) throws, rather
 * than comparing as if it did.
 */
export function rendererCfiCompare(): CfiCompare | undefined {
  const renderer = loaded;
  if (!renderer) return undefined;
  comparer ??= new renderer.EpubCFI();
  const cfi = comparer;
  const parse = (text: string) => {
    const parsed = new renderer.EpubCFI(text) as unknown as { spinePos: number; path?: { steps?: unknown[] } };
    if (!(parsed.spinePos >= 0) || !parsed.path?.steps?.length) throw new Error(`Not a place in the book: ${text}`);
    return parsed as unknown as EpubCFIType;
  };
  return (a, b) => cfi.compare(parse(a), parse(b));
}
