// The page side of the command bridge, injected at document start into the top frame of the
// window's page, and only into documents of the app origin: an outside page or a blank one never
// gets it. The native side replaces the two placeholders below with JSON string literals before
// it injects the script; the invoke key lives only inside this closure, so neither the page's
// other scripts nor any frame can read it from a global.

interface VessaEvent {
  event: string;
  payload: unknown;
  id: number;
}
type EventHandler = (e: VessaEvent) => void;

declare const __VESSA_INVOKE_KEY__: string;
declare const __VESSA_STREAM_BASE__: string;

((key: string, streamBase: string) => {
  const INVOKE_URL = 'vessa://localhost/__vessa__/invoke';
  const nativeFetch = window.fetch.bind(window);
  const handlers = new Map<number, { event: string; handler: EventHandler }>();
  // Calls not yet answered, and when the last one was: a closing window waits for them.
  let callsInFlight = 0;
  let lastAnswerAt = 0;

  type RawBody = ArrayBuffer | ArrayBufferView;
  interface InvokeOptions {
    body?: RawBody;
  }

  // Compared by tag, not instanceof: buffers made in another realm are buffers too.
  function isRawBody(value: unknown): value is RawBody {
    return Object.prototype.toString.call(value) === '[object ArrayBuffer]' || ArrayBuffer.isView(value);
  }

  // A call takes its arguments as a JSON object. Bytes (an upload, a file's contents) go as the
  // request's own body instead, either as `options.body` or in place of the arguments; the
  // arguments then travel percent-encoded in a header.
  async function invoke(cmd: string, args: Record<string, unknown> | RawBody = {}, options: InvokeOptions = {}): Promise<unknown> {
    if (typeof cmd !== 'string') throw 'command name must be a string';
    let raw: RawBody | undefined = options?.body;
    if (raw !== undefined && !isRawBody(raw)) throw `the body of ${cmd} must be an ArrayBuffer or a typed array`;
    let jsonArgs: unknown = args ?? {};
    if (isRawBody(args)) {
      if (raw !== undefined) throw `${cmd} was given two bodies`;
      raw = args;
      jsonArgs = {};
    }
    let text: string;
    try {
      text = JSON.stringify(jsonArgs);
    } catch (e) {
      throw `arguments of ${cmd} cannot be encoded as JSON: ${String(e)}`;
    }
    const headers: Record<string, string> = {
      'Vessa-Invoke-Key': key,
      'Vessa-Command': encodeURIComponent(cmd),
    };
    let body: BodyInit;
    if (raw === undefined) {
      headers['Content-Type'] = 'application/json';
      body = text;
    } else {
      headers['Content-Type'] = 'application/octet-stream';
      headers['Vessa-Args'] = encodeURIComponent(text);
      // The scheme's request carries no Content-Length: this lets the native side hold the body
      // in one buffer of its size.
      headers['Vessa-Body-Length'] = String(raw.byteLength);
      // fetch sends a view's own bytes, not the rest of the buffer beneath it.
      body = raw as BufferSource;
    }
    callsInFlight += 1;
    try {
      return await send(cmd, headers, body);
    } finally {
      callsInFlight -= 1;
      lastAnswerAt = performance.now();
    }
  }

  async function send(cmd: string, headers: Record<string, string>, body: BodyInit): Promise<unknown> {
    let response: Response;
    try {
      response = await nativeFetch(INVOKE_URL, {
        method: 'POST',
        // The native side checks the Referer; this keeps it even under a page's no-referrer policy.
        referrerPolicy: 'same-origin',
        headers,
        body,
      });
    } catch (e) {
      throw `command ${cmd} could not reach the native side: ${String(e)}`;
    }
    if (!response.ok) throw await response.text();
    const answerUrl = response.headers.get('Vessa-Answer-Url');
    if (answerUrl) return fetchAnswer(cmd, answerUrl);
    const type = response.headers.get('content-type') ?? '';
    if (type.startsWith('application/octet-stream')) return response.arrayBuffer();
    return JSON.parse(await response.text());
  }

  // A large raw answer waits, once, at a loopback address of its own: a page fetch over loopback
  // HTTP carries bytes much faster than the scheme's answer. The address takes the invoke key as
  // a call does; the promise resolves with the bytes as an ArrayBuffer either way.
  async function fetchAnswer(cmd: string, url: string): Promise<ArrayBuffer> {
    let response: Response;
    try {
      response = await nativeFetch(url, {
        headers: { 'Vessa-Invoke-Key': key },
        cache: 'no-store',
        credentials: 'omit',
        referrerPolicy: 'no-referrer',
      });
    } catch (e) {
      throw `the answer of ${cmd} could not be fetched: ${String(e)}`;
    }
    if (!response.ok) throw `the answer of ${cmd} could not be fetched: status ${response.status}`;
    return response.arrayBuffer();
  }

  // The loopback endpoint carries a file's path as base64url of its UTF-8 bytes.
  function pathToken(path: string): string {
    let binary = '';
    for (const byte of new TextEncoder().encode(path)) binary += String.fromCharCode(byte);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // Files within the asset scope: "asset" gives the loopback address, which fetch and media
  // players alike can load (WebKitGTK's players cannot load custom schemes); any other protocol
  // name, or "asset" when the endpoint could not start, gives
  // "<protocol>://localhost/<percent-encoded path>".
  function convertFileSrc(path: string, protocol = 'asset'): string {
    if (protocol === 'asset' && streamBase) return streamBase + pathToken(path);
    return `${protocol}://localhost/${encodeURIComponent(path)}`;
  }

  async function listen(event: string, handler: EventHandler): Promise<() => void> {
    const id = (await invoke('plugin:event|listen', { event })) as number;
    handlers.set(id, { event, handler });
    return () => {
      void unlisten(event, id);
    };
  }

  async function once(event: string, handler: EventHandler): Promise<() => void> {
    // Declared before the listener exists: an event that comes before listen's answer must find
    // `stop` undefined rather than uninitialised.
    let stop: (() => void) | undefined;
    let fired = false;
    // eslint-disable-next-line prefer-const -- assigned apart from its declaration on purpose, see above
    stop = await listen(event, (e) => {
      if (fired) return;
      fired = true;
      stop?.();
      handler(e);
    });
    return stop;
  }

  async function unlisten(event: string, id: number): Promise<void> {
    if (!handlers.delete(id)) return;
    await invoke('plugin:event|unlisten', { event, eventId: id });
  }

  async function emit(event: string, payload?: unknown): Promise<void> {
    await invoke('plugin:event|emit', { event, payload: payload ?? null });
  }

  async function emitTo(target: string | { label: string }, event: string, payload?: unknown): Promise<void> {
    await invoke('plugin:event|emit_to', { target, event, payload: payload ?? null });
  }

  // Called by the native side with the event as JSON text. Every handler of the event's name
  // runs, each with its own listener id; a throwing handler does not stop the others.
  function dispatch(text: string): void {
    const { event, payload } = JSON.parse(text) as { event: string; payload: unknown };
    for (const [id, entry] of [...handlers]) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event, payload, id });
      } catch (e) {
        console.error(`[vessa] listener of ${event} failed:`, e);
      }
    }
  }

  // How long no call may have been in flight before a closing page counts as settled. A save's
  // answer often leads to a further call (the local copy, the outbox) within a few milliseconds.
  const SETTLED_AFTER_MS = 200;

  // Called by the native side when the user closes the window, which waits (for a few seconds at
  // most) until this resolves. The page's "pagehide" listeners run as they would when a browser
  // tab closes, so that saves still waiting out a quiet time are sent now; then this waits until
  // their calls and the calls that follow them are answered.
  async function closing(): Promise<void> {
    try {
      window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
    } catch (e) {
      console.error('[vessa] a pagehide listener failed:', e);
    }
    let quietSince = performance.now();
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      const now = performance.now();
      if (callsInFlight > 0) quietSince = now;
      else if (now - Math.max(quietSince, lastAnswerAt) >= SETTLED_AFTER_MS) return;
    }
  }

  const api = Object.freeze({
    core: Object.freeze({ invoke, convertFileSrc }),
    event: Object.freeze({ listen, once, unlisten, emit, emitTo }),
  });
  Object.defineProperty(window, '__VESSA__', { value: api, writable: false, configurable: false, enumerable: true });
  Object.defineProperty(window, '__VESSA_DISPATCH__', { value: dispatch, writable: false, configurable: false });
  Object.defineProperty(window, '__VESSA_CLOSING__', { value: closing, writable: false, configurable: false });
})(__VESSA_INVOKE_KEY__, __VESSA_STREAM_BASE__);
