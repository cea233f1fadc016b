import { createQuillmereStore } from '../store/createQuillmereStore';

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: unknown;
  keepalive: boolean;
}

type Responder = (request: RecordedRequest) => Response | Promise<Response>;

/** A JSON answer as the platform gives it. */
export function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

/** A promise whose settling the test controls, to hold an answer back. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export function memoryStorage() {
  const items = new Map<string, string>();
  return {
    items,
    getItem: async (key: string) => items.get(key) ?? null,
    setItem: async (key: string, value: string) => void items.set(key, value),
    removeItem: async (key: string) => void items.delete(key),
  };
}

export const FIXED_NOW = new Date('2024-05-06T07:08:09.010Z');

/**
 * A store whose server calls go to `respond`; every request is recorded with
 * its parsed body so tests can read what was sent.
 */
export function testStore(respond: Responder = () => json({ result: {} })) {
  const requests: RecordedRequest[] = [];
  const storage = memoryStorage();
  const fetch = async (input: string, init: RequestInit = {}) => {
    const body = typeof init.body === 'string' ? JSON.parse(init.body) : init.body;
    const request: RecordedRequest = {
      url: input,
      method: init.method ?? 'GET',
      headers: (init.headers ?? {}) as Record<string, string>,
      body,
      keepalive: init.keepalive ?? false,
    };
    requests.push(request);
    return respond(request);
  };
  const made = createQuillmereStore({ fetch, storage, apiOrigin: 'http://api.test', now: () => FIXED_NOW });
  return { ...made, requests, storage };
}
