import { adaptiveFetch } from '../adaptiveFetch';
import { notifyAuthFailure } from '../authHooks';
import type { FetchOptions } from '../fetchOptions';
import { isNetworkError } from '../isNetworkError';
import { fullLoadLogger } from '../logger';
import { isPlainObject } from '../mutationRequest';
import { setOnlineState, verifyOfflineStatus } from '../onlineState';
import { authorizationOf, userIdFromAuthorization } from '../requestUser';
import { syncPendingChanges } from '../syncPendingChanges';
import { BOOK_FIELD, type OfflineCache, type SaveScope } from './offlineCache';

/** Changes sent by the replay run that a good full load starts. */
const REPLAY_LIMIT_AFTER_LOAD = 50;

export const NON_JSON_200 = 'Received non-JSON 200 response (likely CloudFront fallback)';
export const ERROR_IN_200 = 'Server returned an error in 200 response';

interface Answer {
  status: number;
  text: string;
}

const bodyText = (body: FetchOptions['body']): string =>
  typeof body === 'string' ? body : isPlainObject(body) || Array.isArray(body) ? JSON.stringify(body) : '';

/** The request body as data: an object as it is, JSON text parsed (a parse error is thrown), none as {}. */
function requestBodyOf(body: FetchOptions['body']): unknown {
  if (body === undefined || body === null || body === '') return {};
  if (typeof body === 'string') return JSON.parse(body) as unknown;
  return body;
}

const carriesError = (answer: unknown): boolean => {
  if (!isPlainObject(answer)) return false;
  if (answer.error !== undefined && answer.error !== null) return true;
  if (Array.isArray(answer.errors) && answer.errors.length > 0) return true;
  return isPlainObject(answer.result) && answer.result.error !== undefined && answer.result.error !== null;
};

/**
 * How an answer's collection may change the copy: a one-book load replaces only those books'
 * annotations and bookmarks (and only adds the other collections it brings), a page of a list
 * only adds, and a load of someone else's records is not the signed-in user's copy at all.
 */
function saveScopeOf(request: Record<string, unknown>, collection: string, opts: Record<string, unknown>): SaveScope | undefined {
  if (typeof request.userEmail === 'string' && request.userEmail !== '') return undefined;
  const offset = Number(opts.offset ?? 0);
  if ((Number.isFinite(offset) && offset !== 0) || (opts.limit !== undefined && opts.limit !== null)) return { kind: 'upsert' };
  if (Array.isArray(request.filterBookIds)) {
    return BOOK_FIELD[collection] ? { kind: 'books', bookIds: request.filterBookIds.map(String) } : { kind: 'upsert' };
  }
  return { kind: 'all' };
}

const jsonResponse = ({ status, text }: Answer) => new Response(text, { status, headers: { 'Content-Type': 'application/json' } });

/**
 * The road of full loads ("/get/all") inside the shell: identical loads in flight share one
 * request; a good answer is returned at once and saved into the copy in the background; a load
 * that fails or is refused is answered from the copy.
 */
export function createFullLoadRoad(cache: OfflineCache) {
  const inFlight = new Map<string, Promise<Answer>>();
  let sent = 0;

  async function answerFromCopy(request: unknown, userId: string | undefined): Promise<Answer> {
    // The copy is the signed-in user's; a load of another user's records has nothing in it.
    if (isPlainObject(request) && typeof request.userEmail === 'string' && request.userEmail !== '') {
      const result = Object.fromEntries(
        Object.entries(request)
          .filter(([, opts]) => isPlainObject(opts) && opts.get === true)
          .map(([key]) => [key.replace('Opts', 's'), []]),
      );
      return { status: 200, text: JSON.stringify({ result, offlineCache: { empty: true } }) };
    }
    return { status: 200, text: JSON.stringify(await cache.reconstructResponse(request, userId)) };
  }

  function saveAnswer(request: unknown, result: unknown, userId: string | undefined, order: number): void {
    if (!isPlainObject(request) || !isPlainObject(result)) return;
    for (const [key, opts] of Object.entries(request)) {
      if (!isPlainObject(opts) || opts.get !== true) continue;
      const collection = key.replace('Opts', 's');
      // An empty list is present: the collection is empty now, and so becomes the copy.
      if (!(collection in result)) continue;
      const scope = saveScopeOf(request, collection, opts);
      if (!scope) continue;
      const records = result[collection];
      cache.saveCollectionInBackground(collection, Array.isArray(records) ? records : [], userId, { scope, order });
    }
  }

  async function load(url: string, options: FetchOptions): Promise<Answer> {
    const order = ++sent;
    const headers = (options.headers ?? {}) as Record<string, string>;
    const userId = userIdFromAuthorization(authorizationOf(headers));
    try {
      const { useVessa: _useVessa, onProgress: _onProgress, onDownloadStart: _onDownloadStart, ...init } = options;
      const body = typeof options.body === 'string' || options.body === undefined || options.body === null ? options.body : JSON.stringify(options.body);
      const response = await adaptiveFetch(url, { ...init, method: init.method ?? 'POST', body } as RequestInit);
      if (response.status === 200) {
        const type = response.headers.get('content-type') ?? '';
        if (!type.includes('application/json')) {
          fullLoadLogger.warn('Non-JSON content-type on 200:', type);
          throw new Error(NON_JSON_200);
        }
        const answer = JSON.parse(await response.text()) as unknown;
        if (carriesError(answer)) throw new Error(ERROR_IN_200);
        setOnlineState(true);
        void syncPendingChanges({ userId, limit: REPLAY_LIMIT_AFTER_LOAD }).catch(() => undefined);
        try {
          saveAnswer(requestBodyOf(options.body), isPlainObject(answer) ? answer.result : undefined, userId, order);
        } catch {
          // A request body that is not JSON names no collection to save.
        }
        return { status: 200, text: JSON.stringify(answer) };
      }
      if (response.status === 401) void notifyAuthFailure();
      void verifyOfflineStatus();
    } catch (error) {
      if (isNetworkError(error)) void verifyOfflineStatus();
    }
    // The only failure of the road: a request body that is not JSON cannot say what to answer.
    return answerFromCopy(requestBodyOf(options.body), userId);
  }

  /** `getAllVessaRequest`: each caller receives its own copy of the shared answer. */
  return async function getAllVessaRequest(url: string, options: FetchOptions = {}): Promise<Response> {
    const key = `${(options.method ?? 'POST').toUpperCase()}:${url}:${bodyText(options.body)}`;
    let shared = inFlight.get(key);
    if (!shared) {
      shared = load(url, options).finally(() => inFlight.delete(key));
      inFlight.set(key, shared);
    }
    return jsonResponse(await shared);
  };
}
