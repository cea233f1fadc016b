import { http, invoke as vessaInvoke } from '@quillmere/vessa-api';

/**
 * The fetch wrapper's view of the shell, in one module that tests replace: whether it runs inside
 * it, a command call, and the HTTP client facility's fetch (which honours the system's proxy
 * settings and keeps the shell's cookie file).
 */
export { isVessa } from '@quillmere/vessa-api';

export const invoke = <T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> => vessaInvoke<T>(cmd, args);

export const httpFacilityFetch = (url: string, init?: RequestInit): Promise<Response> => http.fetch(url, init);
