// How bytes travel between the page and the native side. Answers come as an ArrayBuffer; bytes
// sent to the shell (request bodies, file contents) go as the call's raw request body, so they
// need neither Base64 nor a JSON list of byte values. Text that a command takes as text stays in
// the JSON arguments.

export type RawBody = ArrayBuffer | ArrayBufferView;

// The bytes of a buffer or view as one Uint8Array over the same memory (a view keeps its window).
export function bytesToBridge(bytes: RawBody): Uint8Array {
  if (ArrayBuffer.isView(bytes)) return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return new Uint8Array(bytes);
}

export function bytesFromBridge(answer: unknown): Uint8Array {
  // Compared by tag, not instanceof: buffers made in another realm (a frame, a worker) are buffers too.
  if (Object.prototype.toString.call(answer) === '[object ArrayBuffer]') return new Uint8Array(answer as ArrayBuffer);
  if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  throw new TypeError('expected bytes from the shell');
}
