import type { VessaEventMessage, VessaGlobal } from '../core.ts';

type Handler = (args: Record<string, unknown>, body?: Uint8Array) => unknown;

export interface FakeCall {
  cmd: string;
  args: Record<string, unknown>;
  // A copy of the raw body's bytes, when the call sent one.
  body?: Uint8Array;
}

// A stand-in for the shell's bridge: commands answered by handlers the test installs, every call
// recorded, and events delivered to the listeners the page registered.
export function installFakeVessa(handlers: Record<string, Handler> = {}) {
  const calls: FakeCall[] = [];
  const listeners = new Map<number, { event: string; handler: (e: VessaEventMessage) => void }>();
  let nextId = 1;
  const api: VessaGlobal = {
    core: {
      async invoke(cmd, args = {}, options) {
        const sent = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
        const raw = options?.body;
        let body: Uint8Array | undefined;
        if (raw !== undefined) {
          if (!(Object.prototype.toString.call(raw) === '[object ArrayBuffer]' || ArrayBuffer.isView(raw)))
            throw `the body of ${cmd} must be an ArrayBuffer or a typed array`;
          body = ArrayBuffer.isView(raw)
            ? new Uint8Array(raw.buffer.slice(raw.byteOffset, raw.byteOffset + raw.byteLength))
            : new Uint8Array(raw.slice(0));
        }
        calls.push(body ? { cmd, args: sent, body } : { cmd, args: sent });
        const handler = handlers[cmd];
        if (!handler) throw `Command ${cmd} not found`;
        return handler(sent, body);
      },
      convertFileSrc: (path, protocol = 'asset') => `${protocol}://localhost/${encodeURIComponent(path)}`,
    },
    event: {
      async listen(event, handler) {
        const id = nextId++;
        listeners.set(id, { event, handler });
        return () => listeners.delete(id);
      },
      async once(event, handler) {
        const id = nextId++;
        listeners.set(id, {
          event,
          handler: (e) => {
            listeners.delete(id);
            handler(e);
          },
        });
        return () => listeners.delete(id);
      },
      async emit(event, payload) {
        calls.push({ cmd: 'emit', args: { event, payload } });
      },
      async unlisten(_event, id) {
        listeners.delete(id);
      },
    },
  };
  Object.defineProperty(window, '__VESSA__', { value: api, configurable: true, writable: true });
  return {
    calls,
    handlers,
    raise(event: string, payload: unknown) {
      for (const [id, l] of [...listeners]) if (l.event === event) l.handler({ event, payload, id });
    },
  };
}

export function removeFakeVessa() {
  delete (window as { __VESSA__?: unknown }).__VESSA__;
}
