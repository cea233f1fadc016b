/**
 * What the store's server calls need from the application around them. The
 * frame passes `vessaFetch` inside the shell so that every call goes through
 * the offline cache and the outbox; tests pass a fake.
 */
export interface StateServices {
  fetch: (input: string, init?: RequestInit) => Promise<Response>;
  /** Origin put before every REST path; empty calls the page's own origin. */
  apiOrigin: string;
  /** The clock, for the times written into records; tests fix it. */
  now: () => Date;
}
