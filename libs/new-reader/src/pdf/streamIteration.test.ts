import { describe, expect, it } from 'vitest';
import { installStreamIteration, streamChunks } from './streamIteration';

function streamOf(chunks: string[], onCancel?: (reason: unknown) => void) {
  let index = 0;
  return new ReadableStream<string>({
    pull(controller) {
      if (index < chunks.length) controller.enqueue(chunks[index++]);
      else controller.close();
    },
    cancel: onCancel,
  });
}

describe('streamChunks', () => {
  it('yields every chunk in order and leaves the stream unlocked', async () => {
    const stream = streamOf(['a', 'b', 'c']);
    const seen: string[] = [];
    for await (const chunk of streamChunks(stream)) seen.push(chunk);
    expect(seen).toEqual(['a', 'b', 'c']);
    expect(stream.locked).toBe(false);
  });

  it('cancels the stream when the loop is left early, unless told not to', async () => {
    for (const [preventCancel, cancels] of [
      [false, 1],
      [true, 0],
    ] as const) {
      let cancelled = 0;
      const stream = streamOf(['a', 'b', 'c'], () => cancelled++);
      for await (const chunk of streamChunks(stream, { preventCancel })) if (chunk === 'a') break;
      expect(cancelled).toBe(cancels);
      expect(stream.locked).toBe(false);
    }
  });

  it('passes a failing stream on to the loop', async () => {
    let pulls = 0;
    const stream = new ReadableStream<string>({
      pull(controller) {
        if (pulls++ === 0) controller.enqueue('a');
        else controller.error(new Error('broken'));
      },
    });
    const seen: string[] = [];
    await expect(async () => {
      for await (const chunk of streamChunks(stream)) seen.push(chunk);
    }).rejects.toThrow('broken');
    expect(seen).toEqual(['a']);
  });
});

describe('installStreamIteration', () => {
  it('makes streams without an iterator iterable and leaves a native iterator alone', async () => {
    const native = function nativeValues() {};
    const withIterator = { [Symbol.asyncIterator]: native };
    installStreamIteration(withIterator);
    expect(withIterator[Symbol.asyncIterator]).toBe(native);

    // A stream type of a web view that has none: the polyfill reads it through its reader.
    class BareStream {
      constructor(private readonly inner: ReadableStream<string>) {}
      getReader() {
        return this.inner.getReader();
      }
    }
    installStreamIteration(BareStream.prototype);
    const bare = new BareStream(streamOf(['x', 'y'])) as unknown as AsyncIterable<string>;
    const seen: string[] = [];
    for await (const chunk of bare) seen.push(chunk);
    expect(seen).toEqual(['x', 'y']);
  });
});
