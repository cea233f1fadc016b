/**
 * A link target built from server data, or nothing when it is not an http(s)
 * URL: a "javascript:" or "data:" address in a record must never become a
 * clickable link.
 */
export function safeHref(url: string | null | undefined): string | undefined {
  if (!url) return undefined;
  try {
    const parsed = new URL(url.trim());
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.toString() : undefined;
  } catch {
    return undefined;
  }
}
