// How request bodies and file contents travel to the native side. The bridge answers raw bytes as
// an ArrayBuffer, but it takes its arguments as one JSON object, so bytes sent to the shell are
// carried as text when they are text and as a list of byte values otherwise. This module is the
// one place to change once the bridge accepts a raw request body.

export type BridgeBytes = string | number[];

export function textToBridge(text: string): BridgeBytes {
  return text;
}

export function bytesToBridge(bytes: Uint8Array | ArrayBuffer): BridgeBytes {
  return Array.from(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
}

export function bytesFromBridge(answer: unknown): Uint8Array {
  // Compared by tag, not instanceof: buffers made in another realm (a frame, a worker) are buffers too.
  if (Object.prototype.toString.call(answer) === '[object ArrayBuffer]') return new Uint8Array(answer as ArrayBuffer);
  if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new TypeError('expected bytes from the shell');
}
