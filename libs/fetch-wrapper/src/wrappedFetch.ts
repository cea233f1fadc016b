import { isRefusalBody, parseJsonText } from '@quillmere/api-contract';
import { adaptiveFetch } from './adaptiveFetch';
import { currentLogin, notifyAuthFailure } from './authHooks';
import type { FetchOptions } from './fetchOptions';
import { headersToObject } from './headerPairs';
import { HttpError, isHttpError } from './httpError';
import { isNetworkError } from './isNetworkError';
import { wrappedFetchLogger } from './logger';
import {
  isPlainObject,
  mirrorId,
  mutationBody,
  parseMutation,
  temporaryId,
  textId,
  type MutationRequest,
} from './mutationRequest';
import { setOnlineState, verifyOfflineStatus } from './onlineState';
import { getChangeQueue, getLocalMirror, type MirrorChange } from './offlineStore';
import { getFileRoad, getFullLoadRoad } from './requestRoads';
import { authorizationOf, userIdFromAuthorization } from './requestUser';
import { isVessa } from './shellBridge';
import { syncPendingChanges } from './syncPendingChanges';
import { webViewFetch } from './webViewFetch';

/** Changes sent per replay run started by an accepted change. */
const REPLAY_LIMIT_AFTER_CHANGE = 50;

type Options = FetchOptions & { headers: Record<string, string> };

const urlText = (input: RequestInfo | URL) =>
  typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;

/** Text, forms and binary bodies go as they are; plain objects and lists as their JSON text. */
function wireBody(body: FetchOptions['body']): BodyInit | null | undefined {
  return isPlainObject(body) || Array.isArray(body) ? JSON.stringify(body) : (body as BodyInit | null | undefined);
}

const withoutAuthorization = (headers: Record<string, string>) =>
  Object.fromEntries(Object.entries(headers).filter(([name]) => name.toLowerCase() !== 'authorization'));

const withAuthorization = (options: Options, authorization: string): Options => ({
  ...options,
  headers: { ...withoutAuthorization(options.headers), Authorization: authorization },
});

/** Sends a request through the transport switch; a non-2xx answer becomes an `HttpError`. */
async function basicVessaRequest(url: string, options: Options, reportsUnauthorized: boolean): Promise<Response> {
  const { useVessa: _useVessa, onProgress: _onProgress, onDownloadStart: _onDownloadStart, ...init } = options;
  const response = await adaptiveFetch(url, { ...init, body: wireBody(options.body) });
  if (response.ok) return response;
  if (response.status === 401 && reportsUnauthorized) void notifyAuthFailure();
  const text = await response.text().catch(() => '');
  throw new HttpError(response.status, text);
}

/**
 * What a change does to the local copy. A record is kept only under an id it really has; without
 * one the copy is left alone rather than filled with a row the next load could not match.
 */
function mirrorChangeOf(mutation: MutationRequest, url: string, body: unknown, userId: string | undefined): MirrorChange | undefined {
  const collection = `${mutation.entity}s`;
  if (mutation.action === 'delete') {
    const id = mirrorId(url, body);
    return id ? { kind: 'delete', collection, id, userId } : undefined;
  }
  if (Array.isArray(body)) {
    // Read statistics are lists too; only the app-state batch has a local table.
    return mutation.entity.toLowerCase() === 'app_state' ? { kind: 'appStates', items: body, userId } : undefined;
  }
  if (isPlainObject(body)) {
    const id = mirrorId(url, body);
    return id ? { kind: 'upsert', collection, record: { ...body, id }, userId } : undefined;
  }
  return undefined;
}

/** Mirrors an accepted change into the local copy, best effort: the next full load corrects the copy. */
async function persistMutationLocally(mutation: MutationRequest, url: string, body: unknown, userId: string | undefined): Promise<void> {
  const mirror = getLocalMirror();
  const change = mirrorChangeOf(mutation, url, body, userId);
  if (!mirror || !change) return;
  try {
    await mirror.apply(change);
  } catch {
    // Ignored: the server has the change, and the next full load brings it.
  }
}

interface MutationContext {
  url: string;
  options: Options;
  mutation: MutationRequest | undefined;
  body: unknown;
  userId: string | undefined;
}

/** An answer the server gave with a 2xx status: mirrored and replayed for a change, unless the body refuses it. */
async function accepted(response: Response, context: MutationContext): Promise<Response> {
  setOnlineState(true);
  const { mutation, body, url, userId } = context;
  if (!mutation) return response;
  const text = await response
    .clone()
    .text()
    .catch(() => '');
  const answer = parseJsonText(text) as { result?: { id?: unknown } } | undefined;
  // The platform sometimes refuses with a 2xx status; such a change was not made.
  if (isRefusalBody(answer)) throw new HttpError(response.status, text);
  let record = body;
  if (mutation.action === 'add' && isPlainObject(body) && textId(body) === undefined) {
    const serverId = answer?.result?.id;
    if (typeof serverId === 'string') record = { ...body, id: serverId };
  }
  await persistMutationLocally(mutation, url, record, userId);
  void syncPendingChanges({ userId, limit: REPLAY_LIMIT_AFTER_CHANGE }).catch(() => undefined);
  return response;
}

/** Queues a change that could not be sent and answers as the server would have. */
async function queueMutation(context: MutationContext & { mutation: MutationRequest }, failure: unknown): Promise<Response> {
  const { url, options, mutation, body, userId } = context;
  const queue = getChangeQueue();
  // Without an outbox the change would be lost; the caller must hear that it failed.
  if (!queue) throw failure;
  const entityId = textId(body) ?? (mutation.action === 'add' ? temporaryId() : undefined);
  const record = isPlainObject(body) ? { ...body, id: entityId } : body;
  const storedBody = Array.isArray(body) || isPlainObject(body) ? JSON.stringify(record) : null;
  // The change and its local copy are kept together before the caller hears "queued".
  const mirror = getLocalMirror() ? mirrorChangeOf(mutation, url, record, userId) : undefined;
  try {
    await queue.enqueuePendingChange(
      {
        userId: userId ?? null,
        url,
        method: (options.method ?? 'GET').toUpperCase(),
        headers: withoutAuthorization(options.headers),
        body: storedBody,
        entityType: mutation.entity,
        entityId: entityId ?? null,
        action: mutation.action,
      },
      mirror,
    );
  } catch {
    throw failure;
  }
  return new Response(JSON.stringify({ queued: true, result: { id: entityId } }), {
    status: 200,
    headers: { 'Content-Type': 'application/json' },
  });
}

async function mutationAwareRequest(url: string, options: Options): Promise<Response> {
  const mutation = parseMutation(url, options.method);
  const authorization = authorizationOf(options.headers);
  const context: MutationContext = {
    url,
    options,
    mutation,
    body: mutation ? mutationBody(options.body) : undefined,
    userId: userIdFromAuthorization(authorization),
  };
  // A signed-in user's change handles its own 401: it retries with a fresh token, then queues.
  const handlesOwnUnauthorized = mutation !== undefined && context.userId !== undefined;

  let failure: unknown;
  try {
    return await accepted(await basicVessaRequest(url, options, !handlesOwnUnauthorized), context);
  } catch (error) {
    failure = error;
  }

  let loginUnusable = false;
  if (handlesOwnUnauthorized && isHttpError(failure) && failure.status === 401) {
    setOnlineState(true);
    const login = await currentLogin();
    if (login && login.userId === context.userId && login.authorization !== authorization) {
      try {
        return await accepted(await basicVessaRequest(url, withAuthorization(options, login.authorization), false), context);
      } catch (retryError) {
        failure = retryError;
      }
    }
    if (isHttpError(failure) && failure.status === 401) {
      loginUnusable = true;
      void notifyAuthFailure();
    }
  }

  if (isHttpError(failure) && !loginUnusable) {
    setOnlineState(true);
    throw failure;
  }
  if (!loginUnusable) {
    const networkFailure = isNetworkError(failure);
    wrappedFetchLogger.error('Caught error:', failure);
    wrappedFetchLogger.log('isNetworkError:', networkFailure);
    if (networkFailure) void verifyOfflineStatus();
  }
  if (!context.mutation) throw failure;
  return queueMutation({ ...context, mutation: context.mutation }, failure);
}

/**
 * The web client's single entry for requests to the platform. Outside the
 * shell it is the web view's fetch; inside, files go to the file cache, full
 * loads to the offline cache, and everything else through the transport
 * switch, with changes to records mirrored locally and queued when the
 * network fails.
 */
export async function wrappedFetch(input: RequestInfo | URL, init: FetchOptions = {}): Promise<Response> {
  if (!isVessa() || init.useVessa === false) {
    const { useVessa: _useVessa, onProgress: _onProgress, onDownloadStart: _onDownloadStart, ...rest } = init;
    return webViewFetch()(input, { ...rest, body: wireBody(rest.body) } as RequestInit);
  }
  const url = urlText(input);
  const request = typeof input === 'object' && 'method' in input ? (input as Request) : undefined;
  const method = init.method ?? request?.method ?? 'GET';
  let body = init.body;
  if (body === undefined && request && !['GET', 'HEAD'].includes(method.toUpperCase())) body = await request.clone().text();
  const options: Options = { ...init, method, body, headers: headersToObject(init.headers ?? request?.headers) };

  const fileRoad = getFileRoad();
  if (fileRoad && ['GET', 'HEAD'].includes(method.toUpperCase()) && fileRoad.shouldIntercept(url, method)) {
    return fileRoad.handle(url, options);
  }
  const fullLoadRoad = getFullLoadRoad();
  if (fullLoadRoad && url.includes('/get/all')) return fullLoadRoad(url, options);
  return mutationAwareRequest(url, options);
}

/** @alias The web client's single entry for requests to the platform; the same as wrappedFetch. */
export const vessaFetch = wrappedFetch;
