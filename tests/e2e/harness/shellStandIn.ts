/**
 * A stand-in for the desktop shell's bridge inside a plain browser page:
 * the HTTP client facility's commands are carried out with the page's own
 * fetch (so requests really reach the local platform), and the shell says
 * that no proxy transport is needed. Every command is recorded.
 */
interface Open {
  config: { method: string; url: string; headers: [string, string][]; data?: string | number[] | null };
  // The request body as the shell received it: the call's raw body, else the older "data" argument.
  requestBody?: BodyInit;
  body?: Uint8Array;
  read?: boolean;
  controller: AbortController;
}

/**
 * The body of a "fetch" call, read as the shell reads it: the raw body when
 * the call carries one (copied, as the shell copies it off the bridge), else
 * the "data" argument as text or a list of byte values, else none.
 */
function requestBodyOf(config: Open['config'], raw: ArrayBuffer | ArrayBufferView | undefined): BodyInit | undefined {
  if (raw !== undefined) {
    const view = ArrayBuffer.isView(raw) ? new Uint8Array(raw.buffer, raw.byteOffset, raw.byteLength) : new Uint8Array(raw);
    return view.slice();
  }
  const data = config.data;
  if (data === undefined || data === null) return undefined;
  return typeof data === 'string' ? data : Uint8Array.from(data);
}

export function installShellStandIn() {
  const commands: string[] = [];
  const open = new Map<number, Open>();
  let nextRid = 1;

  async function invoke(cmd: string, args: Record<string, any> = {}, options?: { body?: ArrayBuffer | ArrayBufferView }): Promise<unknown> {
    commands.push(cmd);
    switch (cmd) {
      case 'should_use_proxy_fetch':
        return false;
      case 'plugin:http|fetch': {
        const rid = nextRid++;
        const config = args.clientConfig as Open['config'];
        open.set(rid, { config, requestBody: requestBodyOf(config, options?.body), controller: new AbortController() });
        return rid;
      }
      case 'plugin:http|fetch_send': {
        const request = open.get(args.rid)!;
        const { method, url, headers } = request.config;
        let response: Response;
        try {
          response = await fetch(url, { method, headers, body: request.requestBody, signal: request.controller.signal });
        } catch (error) {
          // The facility reports a lost connection in its own words.
          throw `error sending request: ${String(error)}`;
        }
        request.body = new Uint8Array(await response.arrayBuffer());
        return { status: response.status, statusText: response.statusText, headers: [...response.headers], url, rid: args.rid };
      }
      case 'plugin:http|fetch_read_body': {
        const request = open.get(args.rid)!;
        if (request.read) {
          open.delete(args.rid);
          return new ArrayBuffer(0);
        }
        request.read = true;
        return request.body!.slice().buffer;
      }
      case 'plugin:http|fetch_cancel':
      case 'plugin:http|fetch_cancel_body':
        open.get(args.rid)?.controller.abort();
        open.delete(args.rid);
        return null;
      default:
        throw `Command ${cmd} not found`;
    }
  }

  Object.defineProperty(window, '__VESSA__', {
    value: {
      core: { invoke, convertFileSrc: (path: string) => path },
      event: { listen: async () => () => undefined },
    },
  });
  return { commands };
}
