import type { RootState } from '../store/rootState';
import type { StateServices } from './services';

export type QueryValue = string | number | boolean | undefined | null;

export interface ApiRequest {
  method: 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';
  path: string;
  query?: Record<string, QueryValue>;
  body?: unknown;
  keepalive?: boolean;
}

interface ThunkApiLike {
  getState: () => unknown;
  extra: StateServices;
}

/** The largest body the browser lets a keepalive request carry, with room to spare. */
export const KEEPALIVE_MAX_BYTES = 60000;

export function byteLength(text: string): number {
  return new TextEncoder().encode(text).length;
}

export function apiUrl(origin: string, path: string, query?: Record<string, QueryValue>): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query ?? {})) {
    if (value !== undefined && value !== null) params.append(key, String(value));
  }
  const search = params.toString();
  return `${origin}${path}${search ? (path.includes('?') ? '&' : '?') + search : ''}`;
}

export function accessTokenOf(state: RootState): string | undefined {
  return state.AuthState?.user?.access_token ?? undefined;
}

/** Sends one request to the platform with the signed-in user's token, through the injected fetch. */
export function apiRequest(api: ThunkApiLike, request: ApiRequest): Promise<Response> {
  const state = api.getState() as RootState;
  const token = accessTokenOf(state);
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const init: RequestInit = { method: request.method, headers };
  if (request.body !== undefined) init.body = JSON.stringify(request.body);
  if (request.keepalive) init.keepalive = true;
  return api.extra.fetch(apiUrl(api.extra.apiOrigin, request.path, request.query), init);
}

/** Keepalive lets a save sent as the page is hidden finish, but only small bodies may use it. */
export function keepaliveFor(body: unknown): boolean {
  return byteLength(JSON.stringify(body)) <= KEEPALIVE_MAX_BYTES;
}
