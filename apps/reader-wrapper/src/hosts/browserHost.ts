import type { AppHost } from './appHost';

/** A page in a browser: sign-in leaves the page for the provider and no reader links arrive from a system. */
export function createBrowserAppHost(): AppHost {
  return { kind: 'browser', auth: {}, deepLinks: null };
}
