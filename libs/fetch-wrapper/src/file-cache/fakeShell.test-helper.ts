import { vi } from 'vitest';
import { configureFileCache, type FileCacheHost } from './host';
import { resetFileCacheGlobals } from './globals';

type Handler = (args: Record<string, unknown>) => unknown;

/** A shell in memory: files under the application-data directory and scripted commands. */
export function fakeShell(files: Record<string, Uint8Array | string> = {}) {
  const disk = new Map<string, Uint8Array>(
    Object.entries(files).map(([path, body]) => [path, typeof body === 'string' ? new TextEncoder().encode(body) : body]),
  );
  const commands = new Map<string, Handler>();
  const listeners = new Set<(event: { payload: unknown }) => void>();
  const calls: Array<{ command: string; args: Record<string, unknown> }> = [];
  const host: FileCacheHost = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown>) => {
      calls.push({ command, args });
      const handler = commands.get(command);
      if (!handler) throw `no fake for ${command}`;
      return handler(args);
    }) as FileCacheHost['invoke'],
    listen: vi.fn(async (_event, handler) => {
      listeners.add(handler as (event: { payload: unknown }) => void);
      return () => listeners.delete(handler as (event: { payload: unknown }) => void);
    }),
    exists: vi.fn(async (path: string) => disk.has(path)),
    stat: vi.fn(async (path: string) => {
      const body = disk.get(path);
      if (!body) throw new Error(`No such file: ${path}`);
      return { isFile: true, size: body.byteLength };
    }),
    readFile: vi.fn(async (path: string) => {
      const body = disk.get(path);
      if (!body) throw new Error(`No such file: ${path}`);
      return body;
    }),
    remove: vi.fn(async (path: string) => {
      disk.delete(path);
    }),
    appDataDir: vi.fn(async () => '/data/app'),
    join: vi.fn(async (...parts: string[]) => parts.join('/')),
    convertFileSrc: (path: string) => `http://127.0.0.1:9/f/${encodeURIComponent(path)}`,
    isNetworkFailure: (message: string) => /network|failed to send request|connection/i.test(message),
    verifyOnline: vi.fn(),
    transportFetch: vi.fn(async () => new Response('not found', { status: 404 })),
  };
  resetFileCacheGlobals();
  configureFileCache(host);
  return {
    host,
    disk,
    calls,
    /** Scripts the answer of a native command. */
    on(command: string, handler: Handler) {
      commands.set(command, handler);
    },
    /** Sends a "download-progress" event to every listener. */
    progress(percentage: number) {
      for (const listener of [...listeners]) listener({ payload: { bytes_received: 0, total_bytes: 100, percentage } });
    },
    listenerCount: () => listeners.size,
    commandCalls: (command: string) => calls.filter((call) => call.command === command),
  };
}

/**
 * The files of a URL's cached copy as the native downloads leave them: the file under its cache
 * name and the record of the URL it was made from.
 */
export function cachedCopy(url: string, body: Uint8Array | string): Record<string, Uint8Array | string> {
  const name = url.slice(url.lastIndexOf('/') + 1).replace(/[/:]/g, '_');
  return { [`quillmere/${name}`]: body, [`quillmere/.sources/${name}`]: url };
}

/** A promise with its settling functions, for commands that answer when the test says so. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}
