let saved: typeof fetch | undefined;

/**
 * The web view's own fetch. Once `patchFetch` has replaced the global, the
 * original is kept here, so the wrapper never calls itself.
 */
export function webViewFetch(): typeof fetch {
  return saved ?? globalThis.fetch.bind(globalThis);
}

export function saveWebViewFetch(original: typeof fetch): void {
  saved ??= original;
}
