import { isBrowser } from './environment';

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
