import type { RecordChangeAction } from '@quillmere/api-contract';

export interface MutationRequest {
  action: RecordChangeAction;
  /** The entity name of the path as written, such as "annotation" or "app_state". */
  entity: string;
}

const MUTATION_PATH = /\/api\/v14\/(add|update|delete)\/([^/?#]+)/i;
const MUTATION_METHODS = ['POST', 'PUT', 'DELETE'];

/** A change to a record: POST, PUT or DELETE to an add, update or delete path of the API. */
export function parseMutation(url: string, method: string | undefined): MutationRequest | undefined {
  if (!MUTATION_METHODS.includes((method ?? 'GET').toUpperCase())) return undefined;
  const match = MUTATION_PATH.exec(url);
  if (!match) return undefined;
  return { action: match[1].toLowerCase() as RecordChangeAction, entity: match[2] };
}

export const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value) && Object.getPrototypeOf(value) === Object.prototype;

/** A mutation's body as data: JSON text parsed (none when it does not parse), a plain object or list as it is. */
export function mutationBody(body: unknown): unknown {
  if (typeof body === 'string') {
    try {
      return JSON.parse(body) as unknown;
    } catch {
      return undefined;
    }
  }
  return isPlainObject(body) || Array.isArray(body) ? body : undefined;
}

export function queryParam(url: string, name: string): string | undefined {
  try {
    return new URL(url, 'http://localhost').searchParams.get(name) || undefined;
  } catch {
    return undefined;
  }
}

export const textId = (body: unknown): string | undefined =>
  isPlainObject(body) && typeof body.id === 'string' && body.id !== '' ? body.id : undefined;

/**
 * The id of the record a change is about, for the local copy: the body's
 * `id`, else the URL's `id`, else its `cloudId` (the cloud calls name it so).
 */
export function mirrorId(url: string, body: unknown): string | undefined {
  return textId(body) ?? queryParam(url, 'id') ?? queryParam(url, 'cloudId');
}

/** A temporary id for a record added while offline, replaced by the server's id at replay. */
export function temporaryId(now: number = Date.now()): string {
  return `temp-${now}-${Math.random().toString(36).slice(2, 11).padEnd(9, '0')}`;
}
