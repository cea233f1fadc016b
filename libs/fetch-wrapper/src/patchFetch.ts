import { isVessa } from './shellBridge';
import { webViewFetch, saveWebViewFetch } from './webViewFetch';
import { vessaFetch } from './wrappedFetch';

/** `vessaFetch` inside the shell, else the web view's fetch. */
export function ensureWrappedFetch(): typeof fetch {
  return isVessa() ? (vessaFetch as typeof fetch) : webViewFetch();
}

/** Replaces `target[key]` with a function that calls `ensureWrappedFetch()`; a target without such a function is left alone. */
export function patchFetch(target: Record<string, unknown> = globalThis as unknown as Record<string, unknown>, key = 'fetch'): void {
  const original = target[key];
  if (typeof original !== 'function') return;
  if (original === globalThis.fetch) saveWebViewFetch((original as typeof fetch).bind(globalThis));
  target[key] = (input: RequestInfo | URL, init?: RequestInit) => ensureWrappedFetch()(input, init);
}
