/** An inline style attribute as property and value pairs, properties in lower case. */
export function parseStyle(style: string): Map<string, string> {
  const declarations = new Map<string, string>();
  for (const declaration of style.split(';')) {
    const colon = declaration.indexOf(':');
    if (colon < 0) continue;
    const property = declaration.slice(0, colon).trim().toLowerCase();
    const value = declaration.slice(colon + 1).trim();
    if (property && value) declarations.set(property, value);
  }
  return declarations;
}

/** Pairs written back as "name: value" declarations joined by "; ". */
export function formatStyle(declarations: Iterable<readonly [string, string]>): string {
  return [...declarations].map(([property, value]) => `${property}: ${value}`).join('; ');
}

/** Keeps the declarations of `style` whose property `keep` accepts, in their order. */
export function filterStyle(style: string, keep: (property: string) => boolean): string {
  return formatStyle([...parseStyle(style)].filter(([property]) => keep(property)));
}

/** `base` with the declarations of `over` added or replacing its own. */
export function mergeStyles(base: string, over: string): string {
  const merged = parseStyle(base);
  for (const [property, value] of parseStyle(over)) merged.set(property, value);
  return formatStyle(merged);
}

/** A colour as "#rrggbb" where it is written in hex or rgb(), which is how browsers hand it back. */
export function normaliseColor(value: string): string {
  const text = value.trim().toLowerCase();
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/.exec(text);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`;
  const rgb = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*1(?:\.0*)?\s*)?\)$/.exec(text);
  if (rgb) return `#${rgb.slice(1, 4).map((part) => Number(part).toString(16).padStart(2, '0')).join('')}`;
  return text;
}
