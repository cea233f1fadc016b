import { invoke } from './core.ts';
import { encodeMultipart } from './multipart.ts';
import { bytesFromBridge } from './transport.ts';

interface FetchSendAnswer {
  status: number;
  statusText: string;
  headers: [string, string][];
  url: string;
  rid: number;
}

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

function abortError(): DOMException {
  return new DOMException('The request was aborted', 'AbortError');
}

// The request's body as the raw body of the "fetch" call: text as its UTF-8 bytes, anything else
// (forms, blobs, buffers) serialised by the Request, which also sets the content type a form
// needs. Null when there is no body.
async function requestBody(request: Request, init?: RequestInit): Promise<Uint8Array | null> {
  if (init?.body === undefined || init.body === null) {
    if (request.body === null) return null;
  } else if (typeof init.body === 'string') {
    return new TextEncoder().encode(init.body);
  }
  return new Uint8Array(await request.arrayBuffer());
}

// The HTTP client facility's fetch: the request goes through the shell (system proxy settings,
// the app's cookie file) and the answer is a standard Response whose body streams in chunks.
export async function fetch(input: URL | Request | string, init?: RequestInit): Promise<Response> {
  const signal = init?.signal ?? (input instanceof Request ? input.signal : undefined);
  if (signal?.aborted) throw abortError();

  // A form is encoded here (see multipart.ts); its content type, boundary included, replaces any
  // the caller gave, which could not name the boundary. The encoded bytes go to the native side as
  // they are: a Request would hold a copy of them and reading it back another. The Request gets an
  // empty body in their place, so that a form on a GET is refused as fetch refuses it.
  let request: Request;
  let body: Uint8Array | null;
  if (typeof FormData !== 'undefined' && init?.body instanceof FormData) {
    const { bytes, contentType } = await encodeMultipart(init.body);
    const headers = new Headers(init.headers);
    headers.set('content-type', contentType);
    request = new Request(input, { ...init, body: '', headers });
    body = bytes;
  } else {
    request = new Request(input, init);
    body = await requestBody(request, init);
  }
  const headers: [string, string][] = [];
  request.headers.forEach((value, name) => headers.push([name, value]));

  const clientConfig = { method: request.method, url: request.url, headers };
  const rid = await (body === null
    ? invoke<number>('plugin:http|fetch', { clientConfig: { ...clientConfig, data: null } })
    : invoke<number>('plugin:http|fetch', { clientConfig }, { body }));
  const cancel = () => void invoke('plugin:http|fetch_cancel', { rid }).catch(() => {});
  signal?.addEventListener('abort', cancel, { once: true });

  let answer: FetchSendAnswer;
  try {
    answer = await invoke<FetchSendAnswer>('plugin:http|fetch_send', { rid });
  } catch (e) {
    if (signal?.aborted) throw abortError();
    throw e;
  } finally {
    signal?.removeEventListener('abort', cancel);
  }

  const bodyRid = answer.rid;
  const cancelBody = () => void invoke('plugin:http|fetch_cancel_body', { rid: bodyRid }).catch(() => {});
  let responseBody: ReadableStream<Uint8Array> | null = null;
  if (NULL_BODY_STATUSES.has(answer.status) || request.method === 'HEAD') {
    cancelBody();
  } else {
    signal?.addEventListener('abort', cancelBody, { once: true });
    responseBody = new ReadableStream<Uint8Array>({
      async pull(controller) {
        try {
          const chunk = bytesFromBridge(await invoke<ArrayBuffer>('plugin:http|fetch_read_body', { rid: bodyRid }));
          if (chunk.byteLength === 0) {
            signal?.removeEventListener('abort', cancelBody);
            controller.close();
          } else {
            controller.enqueue(chunk);
          }
        } catch (e) {
          controller.error(signal?.aborted ? abortError() : e);
        }
      },
      cancel() {
        cancelBody();
      },
    });
  }

  const response = new Response(responseBody, {
    status: answer.status,
    statusText: answer.statusText,
    headers: answer.headers,
  });
  // A Response built by hand has an empty url; the page may read the final address after redirects.
  Object.defineProperty(response, 'url', { value: answer.url });
  return response;
}
