import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ReaderBindingsProvider, type ReaderBindings } from '../../core/readerBindings';
import type { CloudSpeakOptions, CloudSpeech } from './cloudSpeech';
import { createDeviceSpeech } from './deviceSpeech';
import type { CloudVoice, SpeechApi } from './speechApi';
import { SpeechApiProvider } from './speechContext';
import { FALLBACK_NOTICES, NEXT_PAGE_WAIT_MS, READ_ALOUD_STARTED, useReadAloud } from './useReadAloud';

/**
 * A speech synthesiser that behaves as WebKitGTK's here: `cancel()` sends `end` to the utterance
 * it cuts off, and an utterance queued behind another starts but never ends (the test ends the
 * current one with `finish`).
 */
class FakeSynth extends EventTarget {
  spoken: string[] = [];
  current?: SpeechSynthesisUtterance;
  stuck: SpeechSynthesisUtterance[] = [];
  getVoices = () => ['kal', 'slt', 'rms', 'awb'].map((name) => ({ voiceURI: '', name, lang: 'en-US', localService: false, default: name === 'kal' }));
  speak(utterance: SpeechSynthesisUtterance) {
    this.spoken.push(utterance.text);
    if (this.current) this.stuck.push(utterance);
    else this.current = utterance;
  }
  cancel() {
    const cut = this.current;
    this.current = undefined;
    cut?.onend?.({} as SpeechSynthesisEvent);
  }
  finish() {
    const done = this.current;
    this.current = undefined;
    done?.onend?.({} as SpeechSynthesisEvent);
  }
  word(charIndex: number, charLength: number) {
    this.current?.onboundary?.({ name: 'word', charIndex, charLength } as SpeechSynthesisEvent);
  }
}

class FakeUtterance {
  voice?: unknown;
  lang = '';
  rate = 1;
  onend?: (e: unknown) => void;
  onerror?: (e: unknown) => void;
  onboundary?: (e: unknown) => void;
  constructor(readonly text: string) {}
}

/** A cloud engine that records what it was asked and lets the test answer. */
function fakeCloud() {
  const calls: { sentence: string; options: CloudSpeakOptions }[] = [];
  const prefetched: string[] = [];
  const engine: CloudSpeech = {
    unlock: () => {},
    prefetch: (text) => void prefetched.push(text),
    speak: (sentence, options) => void calls.push({ sentence, options }),
    cancel: () => {},
    audio: {} as HTMLAudioElement,
  };
  return { engine, calls, prefetched, last: () => calls[calls.length - 1] };
}

const PAGE_ONE = [
  ['p1', 'Mr. Smith went home. He was tired.'],
  ['p2', 'The end came.'],
];

type Hook = ReturnType<typeof useReadAloud>;

function setUp({ cloudVoices = [] as CloudVoice[], onEndOfText = (): boolean => false, lineFocus = false } = {}) {
  const synth = new FakeSynth();
  const cloud = fakeCloud();
  const device = createDeviceSpeech(synth as unknown as SpeechSynthesis);
  const troubles: string[] = [];
  const api: SpeechApi = { voices: async () => cloudVoices, synthesize: async () => Promise.reject(new Error('not used')) };
  const hook: { current?: Hook } = {};
  const client = new QueryClient();
  function Column({ blocks }: { blocks: string[][] }) {
    const flowRef = useRef<HTMLElement>(null);
    const scrollRef = useRef<HTMLDivElement>(null);
    hook.current = useReadAloud({
      flowRef,
      scrollRef,
      voiceURI: '',
      rate: 1,
      lang: 'en-US',
      lineFocus: { on: lineFocus, placeOn: () => {} },
      scrollBy: () => {},
      onEndOfText,
      privately: false,
      onTrouble: (message) => void troubles.push(message),
      mixed: false,
      engines: { cloud: cloud.engine, device },
    });
    return (
      <div ref={scrollRef}>
        <article ref={flowRef}>
          {blocks.map(([key, text]) => (
            <p key={key} data-block={key}>
              {text}
            </p>
          ))}
        </article>
      </div>
    );
  }
  const wrap = (blocks: string[][]) => (
    <QueryClientProvider client={client}>
      <ReaderBindingsProvider value={{ accessToken: 't' } as ReaderBindings}>
        <SpeechApiProvider api={api}>
          <Column blocks={blocks} />
        </SpeechApiProvider>
      </ReaderBindingsProvider>
    </QueryClientProvider>
  );
  const view = render(wrap(PAGE_ONE));
  return { synth, cloud, troubles, hook: () => hook.current!, rerender: (blocks: string[][]) => view.rerender(wrap(blocks)) };
}

/** Lets promises and React settle under fake timers. */
const settle = async (ms = 0) => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('SpeechSynthesisUtterance', FakeUtterance);
  // jsdom lays nothing out: every block stands at the top of the text, 100 px high.
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    return this.dataset.block ? new DOMRect(0, 0, 100, 100) : new DOMRect(0, 0, 100, 400);
  });
  Range.prototype.getBoundingClientRect = () => new DOMRect(0, 0, 0, 0);
  Range.prototype.getClientRects = () => [new DOMRect(1, 1, 10, 10)] as unknown as DOMRectList;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('read aloud with a device voice', () => {
  it('reads each sentence once, in order, into the next block, and stops at the end', async () => {
    const { synth, hook } = setUp();
    await settle(2000);
    expect(hook().available).toBe(true);
    act(() => hook().play());
    await settle();
    for (let i = 0; i < 3; i++) {
      act(() => synth.finish());
      await settle();
    }
    expect(synth.spoken).toEqual(['Mr. Smith went home.', 'He was tired.', 'The end came.']);
    expect(hook().status).toBe('idle');
  });

  it('pausing ignores the end the platform sends on cancel; play resumes at the same sentence', async () => {
    const { synth, hook } = setUp();
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => hook().pause());
    await settle();
    expect(synth.spoken).toEqual(['Mr. Smith went home.']);
    expect(hook().status).toBe('paused');
    act(() => hook().play());
    await settle();
    expect(synth.spoken).toEqual(['Mr. Smith went home.', 'Mr. Smith went home.']);
    expect(synth.stuck).toEqual([]);
  });

  it('a voice without word events marks its sentence after 600 ms, and later sentences show no first word', async () => {
    const { synth, hook } = setUp();
    await settle(2000);
    act(() => hook().play());
    await settle();
    expect(hook().wordRects).toHaveLength(1);
    await settle(600);
    expect(hook().wordRects).toEqual([]);
    act(() => synth.finish());
    await settle();
    expect(synth.spoken.at(-1)).toBe('He was tired.');
    expect(hook().wordRects).toEqual([]);
  });

  it('a word event moves the place, so pause and play go on from that word', async () => {
    const { synth, hook } = setUp();
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => synth.word(10, 4));
    act(() => hook().pause());
    act(() => hook().play());
    await settle();
    expect(synth.spoken.at(-1)).toBe('went home.');
  });

  it('back and forward while playing', async () => {
    const { synth, hook } = setUp();
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => hook().forward());
    await settle();
    expect(synth.spoken.at(-1)).toBe('He was tired.');
    act(() => hook().back());
    await settle();
    expect(synth.spoken.at(-1)).toBe('Mr. Smith went home.');
  });

  it('another reader starting pauses this one', async () => {
    const { hook } = setUp();
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => void window.dispatchEvent(new CustomEvent(READ_ALOUD_STARTED, { detail: 'someone else' })));
    expect(hook().status).toBe('paused');
  });

  it('with line focus on, the reader’s scroll pauses and forgets the place', async () => {
    const { synth, hook } = setUp({ lineFocus: true });
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => synth.finish());
    await settle();
    act(() => hook().userScrolled());
    expect(hook().status).toBe('paused');
    act(() => hook().play());
    await settle();
    // No band line in this test: the first line on screen, the text's start.
    expect(synth.spoken.at(-1)).toBe('Mr. Smith went home.');
  });

  it('waits for the next page and reads on from its top; a page that never comes stops reading after 10 s', async () => {
    const { synth, hook, rerender } = setUp({ onEndOfText: () => true });
    await settle(2000);
    act(() => hook().play());
    await settle();
    for (let i = 0; i < 3; i++) {
      act(() => synth.finish());
      await settle();
    }
    expect(hook().status).toBe('playing');
    rerender([['q1', 'A new page begins.']]);
    act(() => hook().pageTurned());
    act(() => hook().resumeAtTop());
    await settle();
    expect(synth.spoken.at(-1)).toBe('A new page begins.');
    act(() => synth.finish());
    await settle(NEXT_PAGE_WAIT_MS);
    expect(hook().status).toBe('idle');
  });
  it.each([
    ['a page follows it', [true, true], 'A later page begins.', 'playing'],
    ['it is the last page', [true, false], undefined, 'idle'],
  ])('goes past a page with nothing to read at once when %s', async (_, answers, spokenNext, status) => {
    const asked: boolean[] = [];
    const { synth, hook, rerender } = setUp({ onEndOfText: () => (asked.push(answers[asked.length] ?? false), asked.at(-1)!) });
    await settle(2000);
    act(() => hook().play());
    await settle();
    for (let i = 0; i < 3; i++) {
      act(() => synth.finish());
      await settle();
    }
    expect(asked).toEqual([true]);
    // A picture page: no blocks at all.
    rerender([]);
    act(() => hook().pageTurned());
    act(() => hook().resumeAtTop(true));
    await settle();
    expect(asked).toEqual(answers);
    if (spokenNext) {
      rerender([['r1', spokenNext]]);
      act(() => hook().pageTurned());
      act(() => hook().resumeAtTop());
      await settle();
      expect(synth.spoken.at(-1)).toBe(spokenNext);
    }
    expect(hook().status).toBe(status);
  });
});

describe('read aloud with a cloud voice', () => {
  const cloudVoices = [{ id: 'c1', name: 'Amelia', lang: 'en-US', gender: 'female' }];

  it('asks for the whole sentence from a place mid-sentence, plays from that word, and fetches the next one ahead', async () => {
    const { cloud, hook } = setUp({ cloudVoices });
    await settle(2000);
    expect(hook().voice?.id).toBe('cloud:c1');
    const text = document.querySelector('[data-block="p1"]')!.firstChild!;
    const range = document.createRange();
    range.setStart(text, 10);
    act(() => hook().startFrom(range));
    act(() => hook().play());
    await settle();
    expect(cloud.last()).toMatchObject({ sentence: 'Mr. Smith went home.', options: { voiceId: 'c1', from: 10 } });
    expect(cloud.prefetched).toEqual(['He was tired.']);
  });

  it.each(Object.entries(FALLBACK_NOTICES))('trouble "%s" hands the same sentence to a device voice with its notice, for the rest of the opening', async (trouble, notice) => {
    const { cloud, synth, troubles, hook } = setUp({ cloudVoices });
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => cloud.last().options.onError(`unavailable:${trouble}`));
    await settle();
    expect(troubles).toEqual([notice]);
    expect(synth.spoken).toEqual(['Mr. Smith went home.']);
    act(() => synth.finish());
    await settle();
    expect(synth.spoken).toEqual(['Mr. Smith went home.', 'He was tired.']);
    expect(cloud.calls).toHaveLength(1);
    expect(hook().voices.every((v) => v.kind === 'device')).toBe(true);
  });
});
