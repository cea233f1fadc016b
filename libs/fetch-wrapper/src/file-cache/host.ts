import { defaultFileCacheHost } from './shellHost';

/**
 * What the file cache needs from the desktop shell and from the rest of the fetch wrapper. Inside
 * the shell the cache uses the page's command bridge; in a plain browser it behaves as outside
 * the shell. Keeping the calls behind one small interface lets the tests hand it a fake shell.
 */
export interface FileCacheHost {
  /** Calls a native command; rejects with the command's error text. */
  invoke<T = unknown>(command: string, args: Record<string, unknown>): Promise<T>;
  /** Listens to a native event; resolves with the function that stops listening. */
  listen<T = unknown>(event: string, handler: (event: { payload: T }) => void): Promise<() => void>;
  /** File-system facility calls, all relative to the application-data base directory. */
  exists(path: string): Promise<boolean>;
  stat(path: string): Promise<{ isFile: boolean; size: number }>;
  readFile(path: string): Promise<Uint8Array>;
  remove(path: string): Promise<void>;
  /** The application-data directory's absolute path, and path joining. */
  appDataDir(): Promise<string>;
  join(...parts: string[]): Promise<string>;
  /** The framework's conversion of an absolute path to a URL the web view can load. */
  convertFileSrc(path: string, protocol?: string): string;
  /** The fetch wrapper's network-failure rule over an error text. */
  isNetworkFailure(message: string): boolean;
  /** Starts the fetch wrapper's throttled check of whether the platform is reachable. */
  verifyOnline(): void;
  /** A plain request through the fetch wrapper's transport switch (never the file road). */
  transportFetch(url: string, init: RequestInit): Promise<Response>;
}

let current: FileCacheHost | null | undefined;

/**
 * Replaces the shell's facilities (tests hand a fake shell); `null` puts the cache outside the
 * shell, `undefined` back to the default.
 */
export function configureFileCache(host: FileCacheHost | null | undefined): void {
  current = host;
}

/** The shell's facilities, or undefined outside the shell. */
export function fileCacheHost(): FileCacheHost | undefined {
  if (current === null) return undefined;
  return current ?? defaultFileCacheHost();
}

/** The text of a rejection: native commands reject with plain strings, everything else with errors. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
