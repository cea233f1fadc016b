import { base64ToBytes, bytesToBase64 } from './base64';
import { buildResponse, headerPairs, withContentType } from './headerPairs';
import { bodyBytes } from './requestBody';
import { invoke } from './shellBridge';

/** The argument of `app_fetch`. */
export interface HttpRequest {
  url: string;
  method: string;
  headers: [string, string][];
  body_b64: string | null;
}

/** The result of `app_fetch`. */
export interface HttpResponse {
  status: number;
  headers: [string, string][];
  body_b64: string;
}

export async function toHttpRequest(url: string, init: RequestInit = {}): Promise<HttpRequest> {
  const { bytes, contentType } = await bodyBytes(init.body);
  return {
    url,
    method: (init.method ?? 'GET').toUpperCase(),
    headers: withContentType(headerPairs(init.headers), contentType),
    body_b64: bytes ? bytesToBase64(bytes) : null,
  };
}

/** A request through the operating system's own HTTP stack, for proxies that demand integrated authentication. */
export async function proxyFetch(url: string, init: RequestInit = {}): Promise<Response> {
  const answer = await invoke<HttpResponse>('app_fetch', { request: await toHttpRequest(url, init) });
  return buildResponse(answer.status, answer.headers, base64ToBytes(answer.body_b64));
}
