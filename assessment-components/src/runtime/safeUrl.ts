/**
 * A stored file address that may be opened: only http and https. Anything else a record carries
 * (a script address, a local file) is refused rather than handed to the window.
 */
export function openableUrl(url: unknown): string | undefined {
  if (typeof url !== 'string' || url.trim() === '') return undefined;
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : undefined;
  } catch {
    return undefined;
  }
}
