import { extractApiErrorMessage } from '@quillmere/fetch-wrapper';
import { REFUSED, RequestFailure } from './requestFailure';

export type LoadStatus = 'idle' | 'loading' | 'loaded' | 'failed';

/** A refresh never hides what is already shown. */
export function loadStarted(status: LoadStatus | undefined): LoadStatus {
  return status === 'loaded' ? 'loaded' : 'loading';
}

/** A failed refresh keeps what is shown; only a slice that never loaded shows the failure. */
export function loadFailed(status: LoadStatus | undefined): LoadStatus {
  return status === 'loaded' ? 'loaded' : 'failed';
}

function isOk(response: Response): boolean {
  return response.status >= 200 && response.status <= 299;
}

async function readJson(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return undefined;
  }
}

function textOf(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (value && typeof value === 'object' && typeof (value as { message?: unknown }).message === 'string') {
    return (value as { message: string }).message;
  }
  return value === undefined || value === null ? undefined : String(value);
}

/**
 * The `result` of a full load. Every way a load can fail becomes one readable
 * sentence naming what could not be loaded, which the screens show as is.
 */
export async function getAllResult<T = unknown>(response: Response, what: string): Promise<T> {
  const body = (await readJson(response)) as Record<string, unknown> | undefined | null;
  const hasBody = !!body && typeof body === 'object';
  if (!isOk(response) || !hasBody || 'error' in body || !('result' in body)) {
    const error = hasBody ? textOf(body.error) : undefined;
    throw new Error(error ? `${what} couldn't be loaded: ${error}` : `${what} couldn't be loaded (${response.status})`);
  }
  const offlineCache = body.offlineCache as { empty?: unknown } | undefined;
  if (offlineCache && offlineCache.empty === true) {
    throw new Error(`${what} couldn't be loaded (offline, and nothing saved on this device)`);
  }
  return body.result as T;
}

/** The refusal a 2xx answer may carry in its body: `error`, else `result.error`. */
async function apiRefusal(response: Response): Promise<string | undefined> {
  let body: unknown;
  try {
    body = await response.clone().json();
  } catch {
    return undefined;
  }
  if (!body || typeof body !== 'object') return undefined;
  const record = body as { error?: unknown; result?: { error?: unknown } | null };
  const error = record.error ?? (record.result && typeof record.result === 'object' ? record.result.error : undefined);
  if (error === undefined || error === null || error === '' || error === false) return undefined;
  return textOf(error);
}

/**
 * Passes an accepted answer through and throws a `RequestFailure` for every
 * refusal: a non-2xx status, or a 2xx whose body names an error. The platform
 * answers some refusals with 200, so a save is only "saved" after this check.
 */
export async function ensureOkResponse(response: Response): Promise<Response> {
  if (!isOk(response)) {
    let text: string | undefined;
    try {
      text = await response.text();
    } catch {
      text = undefined;
    }
    const message = extractApiErrorMessage(text) ?? `Request failed with status ${response.status}`;
    throw new RequestFailure(message, response.status);
  }
  const refusal = await apiRefusal(response);
  if (refusal !== undefined) throw new RequestFailure(refusal, response.status, REFUSED);
  return response;
}
