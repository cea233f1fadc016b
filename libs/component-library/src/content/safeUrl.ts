const ALLOWED_PROTOCOLS = new Set(['http:', 'https:']);

/**
 * Returns the address as an absolute http(s) URL, or undefined for anything else. Links built from
 * server data go through this, so that a "javascript:" or "data:" address in a record can never
 * run in the page when clicked. Relative addresses resolve against the page.
 */
export function safeHttpUrl(address: string | null | undefined): string | undefined {
  if (!address) return undefined;
  try {
    const url = new URL(address.trim(), document.baseURI);
    return ALLOWED_PROTOCOLS.has(url.protocol) ? url.href : undefined;
  } catch {
    return undefined;
  }
}
