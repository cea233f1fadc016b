// The page side of the shell's command bridge. Inside the shell the framework defines
// `window.__VESSA__`; in a plain browser it is absent and every call rejects with NotInShellError.

export interface VessaEventMessage<T = unknown> {
  event: string;
  payload: T;
  id: number;
}

export type UnlistenFn = () => void;

export interface InvokeOptions {
  // Bytes sent as the call's raw request body beside the JSON arguments.
  body?: ArrayBuffer | ArrayBufferView;
}

export interface VessaGlobal {
  core: {
    invoke(cmd: string, args?: Record<string, unknown>, options?: InvokeOptions): Promise<unknown>;
    convertFileSrc(path: string, protocol?: string): string;
  };
  event: {
    listen(event: string, handler: (e: VessaEventMessage) => void): Promise<UnlistenFn>;
    once(event: string, handler: (e: VessaEventMessage) => void): Promise<UnlistenFn>;
    emit(event: string, payload?: unknown): Promise<void>;
    unlisten(event: string, id: number): Promise<void>;
  };
}

declare global {
  interface Window {
    __VESSA__?: VessaGlobal;
  }
}

export const NOT_IN_SHELL_MESSAGE = 'Not running in the Quillmere desktop shell';

export class NotInShellError extends Error {
  constructor(what: string) {
    super(`${NOT_IN_SHELL_MESSAGE}: ${what} is not available`);
    this.name = 'NotInShellError';
  }
}

function bridge(): VessaGlobal | undefined {
  return typeof window === 'undefined' ? undefined : window.__VESSA__;
}

export function isVessa(): boolean {
  return bridge() !== undefined;
}

// The bridge, or a rejection that names what was asked for.
export function requireBridge(what: string): VessaGlobal {
  const api = bridge();
  if (!api) throw new NotInShellError(what);
  return api;
}

export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}, options?: InvokeOptions): Promise<T> {
  const api = requireBridge(cmd);
  return (await (options ? api.core.invoke(cmd, args, options) : api.core.invoke(cmd, args))) as T;
}

export function convertFileSrc(path: string, protocol = 'asset'): string {
  return requireBridge('convertFileSrc').core.convertFileSrc(path, protocol);
}
