import { isBrowser } from './environment';

export function getPixelRatio(): number {
  return (isBrowser && window.devicePixelRatio) || 1;
}

interface BackingStoreContext {
  webkitBackingStorePixelRatio?: number;
  mozBackingStorePixelRatio?: number;
  msBackingStorePixelRatio?: number;
  oBackingStorePixelRatio?: number;
  backingStorePixelRatio?: number;
}

/** The scale between a canvas's pixels and the screen's, for sharp drawing. */
export function getDpr(context: CanvasRenderingContext2D | BackingStoreContext | null | undefined): number {
  const store = (context ?? {}) as BackingStoreContext;
  const backing =
    store.webkitBackingStorePixelRatio ??
    store.mozBackingStorePixelRatio ??
    store.msBackingStorePixelRatio ??
    store.oBackingStorePixelRatio ??
    store.backingStorePixelRatio ??
    1;
  return getPixelRatio() / (backing || 1);
}
