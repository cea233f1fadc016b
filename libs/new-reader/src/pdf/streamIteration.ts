/**
 * `for await` over a ReadableStream, for web views that cannot do it yet. WebKitGTK's streams
 * have no async iterator, and the renderer's getTextContent reads its text stream that way on
 * the page's thread, so without this every search and text extraction of a PDF fails there.
 */

/** The stream's chunks in order; leaving the loop early cancels the stream. */
export async function* streamChunks<T>(stream: ReadableStream<T>, { preventCancel = false } = {}): AsyncGenerator<T, void, undefined> {
  const reader = stream.getReader();
  let finished = false;
  try {
    while (true) {
      const { done, value } = await reader.read();
      if (done) {
        finished = true;
        return;
      }
      yield value;
    }
  } catch (error) {
    finished = true;
    throw error;
  } finally {
    if (!finished && !preventCancel) await reader.cancel().catch(() => undefined);
    reader.releaseLock();
  }
}

/** Gives the streams of `prototype` their async iterator, unless they already have one. */
export function installStreamIteration(prototype: object | undefined = globalThis.ReadableStream?.prototype) {
  if (!prototype || typeof (prototype as { [Symbol.asyncIterator]?: unknown })[Symbol.asyncIterator] === 'function') return;
  function values<T>(this: ReadableStream<T>, options?: { preventCancel?: boolean }) {
    return streamChunks(this, options);
  }
  for (const key of ['values', Symbol.asyncIterator] as const) {
    Object.defineProperty(prototype, key, { value: values, writable: true, configurable: true });
  }
}
