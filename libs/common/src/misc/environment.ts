/** Whether a window and document exist (false under Node and in workers). */
export const isBrowser: boolean = typeof window !== 'undefined' && typeof document !== 'undefined';

export function isFunction(value: unknown): value is (...args: never[]) => unknown {
  return typeof value === 'function';
}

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

function knownStyleProperties(): string[] {
  if (!isBrowser) return [];
  const style = document.createElement('div').style as unknown as Record<string, unknown>;
  const names = new Set<string>();
  // Style properties live on the declaration's prototype chain, so a for-in walk finds them.
  for (const name in style) {
    if (/^[a-z][a-zA-Z]*$/.test(name) && typeof style[name] === 'string' && name !== 'cssText' && name !== 'src') names.add(name);
  }
  return [...names];
}

/** The camel-case names of the style properties this web view knows. */
export const cssPropertyKeys: readonly string[] = knownStyleProperties();
