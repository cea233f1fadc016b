import { act, cleanup, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readerStore, renderWithStore, type SentRequest } from '../testing/readerStore';
import { ConnectedDictionaryDialog } from './ConnectedDictionaryDialog';
import { DICTIONARY_EMPTY, DICTIONARY_FAILED, DICTIONARY_TOO_LONG } from './dictionaryQuery';

afterEach(cleanup);

/** An answer whose body the test feeds piece by piece. */
function streamedAnswer() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const body = new ReadableStream<Uint8Array>({ start: (c) => void (controller = c) });
  const encoder = new TextEncoder();
  return {
    response: new Response(body, { status: 200, headers: { 'Content-Type': 'text/plain' } }),
    /** Sends a piece; answers false when the reader has stopped reading (the stream is cancelled). */
    send: async (text: string) => {
      let taken = true;
      await act(async () => {
        try {
          controller.enqueue(encoder.encode(text));
        } catch {
          taken = false;
        }
      });
      return taken;
    },
    end: async () => {
      await act(async () => controller.close());
    },
  };
}

function show(respond: (request: SentRequest) => Response | Promise<Response>, text: string) {
  const { store, requests } = readerStore(respond);
  const onClose = vi.fn();
  const view = renderWithStore(store, <ConnectedDictionaryDialog open selectionState={{ selectedText: text }} onClose={onClose} />);
  const reopen = (next: string) => {
    view.rerender(<ConnectedDictionaryDialog open={false} selectionState={{ selectedText: next }} onClose={onClose} />);
    view.rerender(<ConnectedDictionaryDialog open selectionState={{ selectedText: next }} onClose={onClose} />);
  };
  return { requests, view, reopen, onClose };
}

const definition = () => screen.queryByTestId('dictionary-definition')?.textContent;

describe('the dictionary', () => {
  it('looks up the trimmed selection and shows the answer growing as its pieces arrive', async () => {
    const answer = streamedAnswer();
    const { requests } = show(() => answer.response, '  harbour ');
    expect(screen.getByRole('dialog', { name: 'Dictionary' }).textContent).toContain('“harbour”');
    expect(screen.getByRole('status', { name: 'Looking it up' })).toBeTruthy();
    await act(async () => {});
    expect(requests.map((r) => r.url)).toEqual(['http://api.test/api/v14/dictionary?text=harbour']);

    await answer.send('harbour (noun)\n');
    expect(definition()).toBe('harbour (noun)\n');
    await answer.send('  A sheltered stretch of water.');
    expect(definition()).toBe('harbour (noun)\n  A sheltered stretch of water.');
    await answer.end();
    expect(definition()).toBe('harbour (noun)\n  A sheltered stretch of water.');
  });

  it.each([
    ['199 characters is looked up', 'a'.repeat(199), true, '“'],
    ['200 characters is too long', 'a'.repeat(200), false, DICTIONARY_TOO_LONG],
    ['nothing selected', '   ', false, DICTIONARY_EMPTY],
  ])('%s', async (_, text, looked, description) => {
    const { requests } = show(() => streamedAnswer().response, text);
    await act(async () => {});
    expect(requests.length > 0).toBe(looked);
    expect(screen.getByRole('dialog').textContent).toContain(description);
  });

  it.each([
    ['an answer that is not successful', () => new Response('busy', { status: 503 })],
    ['an answer without a body', () => new Response(null, { status: 200 })],
    ['no connection', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('shows the one failure message for %s', async (_, respond) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    show(respond, 'harbour');
    expect((await screen.findByRole('alert')).textContent).toContain(DICTIONARY_FAILED);
    warn.mockRestore();
  });

  it('a new word replaces the look-up: pieces of the older answer never show', async () => {
    const first = streamedAnswer();
    const second = streamedAnswer();
    const answers = [first, second];
    const { reopen, requests } = show(() => answers.shift()!.response, 'harbour');
    await act(async () => {});
    await first.send('harbour: a shelter');
    reopen('keeper');
    await act(async () => {});
    expect(requests.map((r) => new URL(r.url).searchParams.get('text'))).toEqual(['harbour', 'keeper']);
    expect(screen.getByRole('dialog').textContent).toContain('“keeper”');
    // The older answer is no longer read at all.
    expect(await first.send(' for boats')).toBe(false);
    expect(definition()).toBeUndefined();
    await second.send('keeper: one who looks after');
    expect(definition()).toBe('keeper: one who looks after');
  });
});
