import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ReaderBindingsProvider, type ReaderBindings } from '../../core/readerBindings';
import { offsetIn } from '../screen/blockDom';
import { createCloudSpeech, STALL_MS, type CloudSpeakOptions, type CloudSpeech } from './cloudSpeech';
import { createDeviceSpeech } from './deviceSpeech';
import type { CloudVoice, SpeechApi, Synthesized } from './speechApi';
import { SpeechApiProvider } from './speechContext';
import { FALLBACK_NOTICES, FOLLOW_RESUME_MS, NEXT_PAGE_WAIT_MS, NO_VOICE_STOPPED, READ_ALOUD_STARTED, useReadAloud, type ReadAloudEngines } from './useReadAloud';
import { baseLang, type PlatformVoice } from './voices';

/**
 * A speech synthesiser that behaves as WebKitGTK's here: `cancel()` sends `end` to the utterance
 * it cuts off, and an utterance queued behind another starts but never ends (the test ends the
 * current one with `finish`).
 */
const FLITE: PlatformVoice[] = ['kal', 'slt', 'rms', 'awb'].map((name) => ({ voiceURI: '', name, lang: 'en-US', localService: false, default: name === 'kal' }));

class FakeSynth extends EventTarget {
  spoken: string[] = [];
  current?: SpeechSynthesisUtterance;
  stuck: SpeechSynthesisUtterance[] = [];
  constructor(
    readonly list: PlatformVoice[] = FLITE,
    /** Shared with the cloud engine, so both engines' sentences are in the order spoken. */
    readonly said: string[] = [],
  ) {
    super();
  }
  getVoices = () => this.list;
  speak(utterance: SpeechSynthesisUtterance) {
    this.spoken.push(utterance.text);
    this.said.push(`${utterance.voice?.name ?? '?'}: ${utterance.text}`);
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
function fakeCloud(said: string[] = []) {
  const calls: { sentence: string; options: CloudSpeakOptions }[] = [];
  const prefetched: string[] = [];
  const prefetchedIn: string[] = [];
  const engine: CloudSpeech = {
    unlock: () => {},
    prefetch: (text, voiceId) => {
      prefetched.push(text);
      prefetchedIn.push(`${voiceId}: ${text}`);
    },
    speak: (sentence, options) => {
      calls.push({ sentence, options });
      said.push(`${options.voiceId}: ${sentence}`);
    },
    cancel: () => {},
    audio: {} as HTMLAudioElement,
  };
  return { engine, calls, prefetched, prefetchedIn, last: () => calls[calls.length - 1] };
}

const PAGE_ONE = [
  ['p1', 'Mr. Smith went home. He was tired.'],
  ['p2', 'The end came.'],
];

type Hook = ReturnType<typeof useReadAloud>;

interface SetUp {
  cloudVoices?: CloudVoice[];
  onEndOfText?(): boolean;
  lineFocus?: boolean;
  /** Line focus's band: where its line starts (block key and offset), once there is one. */
  band?: { at?: [string, number] };
  blocks?: string[][];
  voiceURI?: string;
  mixed?: boolean;
  deviceVoices?: PlatformVoice[];
  /** The cloud engine, when not the recording one. */
  cloudEngine?: CloudSpeech;
  /** Lays the text out (`layOut`) and scrolls it as a scroller would. */
  laidOut?: boolean;
}

/** A document range at an offset of a block's text. */
function pointIn(key: string, offset: number) {
  const block = document.querySelector(`[data-block="${key}"]`)!;
  const range = document.createRange();
  range.setStart(block.firstChild!, offset);
  return range;
}

function setUp({ cloudVoices = [], onEndOfText = () => false, lineFocus = false, band, blocks = PAGE_ONE, voiceURI = '', mixed = false, deviceVoices, cloudEngine, laidOut = false }: SetUp = {}) {
  const said: string[] = [];
  const synth = new FakeSynth(deviceVoices, said);
  const cloud = fakeCloud(said);
  const device = createDeviceSpeech(synth as unknown as SpeechSynthesis);
  const troubles: string[] = [];
  const voicesAsked: string[] = [];
  const api: SpeechApi = {
    voices: async (_token, lang) => {
      voicesAsked.push(lang);
      return cloudVoices.filter((v) => baseLang(v.lang) === baseLang(lang));
    },
    synthesize: async () => Promise.reject(new Error('not used')),
  };
  const scrolls: number[] = [];
  const scroller = { top: 0 };
  if (laidOut) layOut(scroller);
  const engines: ReadAloudEngines = { cloud: cloudEngine ?? cloud.engine, device };
  const hook: { current?: Hook } = {};
  const client = new QueryClient();
  function Column({ blocks }: { blocks: string[][] }) {
    const flowRef = useRef<HTMLElement>(null);
    const scrollRef = useRef<HTMLDivElement>(null);
    hook.current = useReadAloud({
      flowRef,
      scrollRef,
      voiceURI,
      rate: 1,
      lang: 'en-US',
      lineFocus: { on: lineFocus, placeOn: () => {}, range: () => (band?.at ? pointIn(...band.at) : undefined) },
      scrollBy: (dy) => {
        scrolls.push(dy);
        scroller.top = Math.max(0, scroller.top + dy);
      },
      onEndOfText,
      privately: false,
      onTrouble: (message) => void troubles.push(message),
      mixed,
      engines,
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
  const view = render(wrap(blocks));
  return {
    synth,
    cloud,
    said,
    troubles,
    voicesAsked,
    scrolls,
    scroller,
    hook: () => hook.current!,
    rerender: (next: string[][]) => view.rerender(wrap(next)),
  };
}

/**
 * A layout for tests that look at what is on screen: every character of the text on its own
 * 10 px line, the blocks 40 lines apart, under a 400 px scroller scrolled to `scroller.top`.
 */
function layOut(scroller: { top: number }) {
  Range.prototype.getBoundingClientRect = function (this: Range) {
    const block = (this.startContainer.parentElement ?? (this.startContainer as Element)).closest('[data-block]')!;
    const index = [...document.querySelectorAll('[data-block]')].indexOf(block);
    const top = (index * 40 + offsetIn(block, this.startContainer, this.startOffset)) * 10 - scroller.top;
    return new DOMRect(0, top, 10, 10);
  };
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

  it.each([
    // No band line: the first line on screen, the text's start.
    ['no band line', undefined, 'Mr. Smith went home.'],
    ['the band’s line, where the scroll left it', ['p2', 0] as [string, number], 'The end came.'],
  ])('with line focus on, the reader’s scroll pauses and forgets the place; play starts again from %s', async (_, line, spoken) => {
    const band: { at?: [string, number] } = {};
    const { synth, hook } = setUp({ lineFocus: true, band });
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => synth.finish());
    await settle();
    expect(synth.spoken.at(-1)).toBe('He was tired.');
    band.at = line;
    act(() => hook().userScrolled());
    expect(hook().status).toBe('paused');
    act(() => hook().play());
    await settle();
    expect(synth.spoken.at(-1)).toBe(spoken);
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

describe('a tap on a word', () => {
  /** A tap whose point the platform places at this offset of a block's text. */
  const tap = (hook: () => Hook, key: string, offset: number) => {
    Object.defineProperty(document, 'caretRangeFromPoint', { value: () => pointIn(key, offset), configurable: true });
    act(() => hook().onTap({ x: 1, y: 1 }));
  };
  afterEach(() => {
    Reflect.deleteProperty(document, 'caretRangeFromPoint');
  });

  it.each([
    ['inside a word mid-sentence', 'p1', 6, 'Smith went home.'],
    ['in the next sentence', 'p1', 25, 'was tired.'],
    ['in another block', 'p2', 5, 'end came.'],
  ])('while playing, %s, reads on from the start of that word', async (_, key, offset, spoken) => {
    const { synth, hook } = setUp();
    await settle(2000);
    act(() => hook().play());
    await settle();
    tap(hook, key, offset);
    await settle();
    expect(synth.spoken).toEqual(['Mr. Smith went home.', spoken]);
    expect(synth.stuck).toEqual([]);
    expect(hook().status).toBe('playing');
  });

  it('while paused moves the place without a sound, and play reads from there; while idle it does nothing', async () => {
    const { synth, hook } = setUp();
    await settle(2000);
    tap(hook, 'p1', 25);
    await settle();
    expect(hook().status).toBe('idle');
    expect(synth.spoken).toEqual([]);
    act(() => hook().play());
    await settle();
    act(() => hook().pause());
    tap(hook, 'p1', 25);
    await settle();
    expect(hook().status).toBe('paused');
    expect(synth.spoken).toEqual(['Mr. Smith went home.']);
    act(() => hook().play());
    await settle();
    expect(synth.spoken.at(-1)).toBe('was tired.');
  });

  it('on a word on screen after the reader scrolled away follows the reading again', async () => {
    const { hook, scroller } = setUp({ laidOut: true });
    await settle(2000);
    act(() => hook().play());
    await settle();
    // The second block on screen, the first sentence above it.
    scroller.top = 300;
    act(() => hook().userScrolled());
    await settle(FOLLOW_RESUME_MS);
    expect(hook().following).toBe(false);
    tap(hook, 'p2', 4);
    await settle();
    expect(hook().following).toBe(true);
  });

  it('with a cloud voice asks for the whole sentence and plays from the tapped word', async () => {
    const { cloud, hook } = setUp({ cloudVoices: [{ id: 'c1', name: 'Amelia', lang: 'en-US', gender: 'female' }] });
    await settle(2000);
    act(() => hook().play());
    await settle();
    tap(hook, 'p1', 25);
    await settle();
    expect(cloud.calls.map((c) => [c.sentence, c.options.from])).toEqual([
      ['Mr. Smith went home.', 0],
      ['He was tired.', 3],
    ]);
    // The audio's word marks count from the sentence's start in the block.
    act(() => cloud.last().options.onWord(7, 6));
    act(() => hook().pause());
    act(() => hook().play());
    await settle();
    expect(cloud.last()).toMatchObject({ sentence: 'He was tired.', options: { from: 7 } });
  });
});

describe('following the spoken word', () => {
  it('stops when the reader scrolls away, and resumes 800 ms after the last scroll once the word is back on screen', async () => {
    const { synth, hook, scrolls, scroller } = setUp({ laidOut: true });
    await settle(2000);
    act(() => hook().play());
    await settle();
    expect(hook().following).toBe(true);
    scroller.top = 1000;
    act(() => hook().userScrolled());
    expect(hook().following).toBe(false);
    // Words spoken meanwhile leave the reader where they are.
    const before = scrolls.length;
    act(() => synth.word(4, 5));
    expect(scrolls).toHaveLength(before);
    await settle(FOLLOW_RESUME_MS);
    expect(hook().following).toBe(false);
    // Back to the spoken word, in two scroll events: the wait counts from the last.
    scroller.top = 0;
    act(() => hook().userScrolled());
    await settle(500);
    act(() => hook().userScrolled());
    await settle(FOLLOW_RESUME_MS - 1);
    expect(hook().following).toBe(false);
    await settle(1);
    expect(hook().following).toBe(true);
    expect(hook().status).toBe('playing');
  });

  it('“Back to the reading” resumes following and brings the word back into view', async () => {
    const { synth, hook, scrolls, scroller } = setUp({ laidOut: true });
    await settle(2000);
    act(() => hook().play());
    await settle();
    scroller.top = 1000;
    act(() => hook().userScrolled());
    act(() => synth.word(10, 4));
    act(() => hook().backToReading());
    expect(hook().following).toBe(true);
    // "went" lies 100 px down the text: its top goes to 30% of the 400 px area.
    expect(scrolls.at(-1)).toBe(100 - 1000 - 120);
    expect(scroller.top).toBe(0);
  });

  it('with a voice that sends no words, goes by the sentence being read, not a word of an earlier one', async () => {
    const { synth, hook, scrolls, scroller } = setUp({ laidOut: true });
    await settle(2000);
    act(() => hook().play());
    await settle(600);
    act(() => synth.finish());
    await settle();
    expect(synth.spoken.at(-1)).toBe('He was tired.');
    // "He" is 210 px down the text, the first sentence's "Mr." at its top.
    scroller.top = 150;
    act(() => hook().userScrolled());
    await settle(FOLLOW_RESUME_MS);
    expect(hook().following).toBe(true);
    scroller.top = 2000;
    act(() => hook().userScrolled());
    act(() => hook().backToReading());
    expect(scrolls.at(-1)).toBe(210 - 2000 - 120);
  });
});

/** An audio element as the cloud engine uses it; `advance` moves its time as playback would. */
class FakeAudio extends EventTarget {
  src = '';
  preload = '';
  currentTime = 0;
  playbackRate = 1;
  defaultPlaybackRate = 1;
  paused = true;
  /** Whether `play` ever starts (a stream that never delivers does not). */
  starts = true;
  getAttribute(name: string) {
    return name === 'src' && this.src !== '' ? this.src : null;
  }
  play() {
    if (!this.starts) return new Promise<void>(() => {});
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
  advance(seconds: number) {
    this.currentTime += seconds;
    this.dispatchEvent(new Event('timeupdate'));
  }
}

const SPOKEN: Synthesized = {
  audioUrl: 'http://127.0.0.1/speech/1.wav',
  contentType: 'audio/wav',
  voiceId: 'c1',
  marks: ['Mr.', 'Smith', 'went', 'home.'].map((w, i) => {
    const start = 'Mr. Smith went home.'.indexOf(w);
    return { type: 'word' as const, timeMs: i * 300, start, end: start + w.length };
  }),
};

describe('the cloud engine’s stall timer', () => {
  function engine({ arrives = true, starts = true } = {}) {
    const audio = new FakeAudio();
    audio.starts = starts;
    const cloud = createCloudSpeech(
      () => (arrives ? Promise.resolve(SPOKEN) : new Promise<Synthesized>(() => {})),
      audio as unknown as HTMLAudioElement,
    );
    const heard: string[] = [];
    const started = Date.now();
    const say = (tag: string) =>
      cloud.speak('Mr. Smith went home.', {
        voiceId: 'c1',
        rate: 1,
        privately: false,
        onWord: () => {},
        onEnd: () => void heard.push(`${tag} ended at ${Date.now() - started}`),
        onError: (error) => void heard.push(`${tag} ${error} at ${Date.now() - started}`),
      });
    return { audio, cloud, heard, say };
  }
  /** Plays `seconds` of audio, a second of it every second. */
  const playFor = async (audio: FakeAudio, seconds: number) => {
    for (let i = 0; i < seconds; i++) {
      await settle(1000);
      audio.advance(1);
    }
  };

  it.each([
    ['the sentence never arrives', { arrives: false }, async () => {}, STALL_MS],
    ['its audio never starts', { starts: false }, async () => {}, STALL_MS],
    [
      'time events that do not move the audio',
      {},
      async (audio: FakeAudio) => {
        for (let i = 0; i < 3; i++) {
          await settle(4000);
          audio.advance(0);
        }
      },
      STALL_MS,
    ],
    ['the audio standing still after 10 s of playing', {}, (audio: FakeAudio) => playFor(audio, 10), 10_000 + STALL_MS],
  ])('fails as unavailable 15 s after the audio last moved: %s', async (_, options, meanwhile, failsAt) => {
    const { audio, heard, say } = engine(options);
    say('first');
    await settle();
    await meanwhile(audio);
    await settle(failsAt + 30_000);
    expect(heard).toEqual([`first unavailable:failed at ${failsAt}`]);
    expect(audio.paused).toBe(true);
  });

  it('does not fire after a cancel, an end, or for a sentence a newer one replaced', async () => {
    const { audio, cloud, heard, say } = engine();
    say('cancelled');
    await settle();
    await playFor(audio, 2);
    cloud.cancel();
    await settle(STALL_MS * 2);
    say('ended');
    await settle();
    await playFor(audio, 1);
    audio.dispatchEvent(new Event('ended'));
    await settle(STALL_MS * 2);
    say('replaced');
    await settle(10_000);
    say('newer');
    await settle(STALL_MS * 2);
    expect(heard).toEqual(['ended ended at 33000', `newer unavailable:failed at ${73_000 + STALL_MS}`]);
  });
});

describe('a stalled cloud sentence in read aloud', () => {
  function stalling(deviceVoices?: PlatformVoice[]) {
    const audio = new FakeAudio();
    const fetched: string[] = [];
    const cloudEngine = createCloudSpeech((text) => {
      fetched.push(text);
      return Promise.resolve({ ...SPOKEN, marks: text === 'Mr. Smith went home.' ? SPOKEN.marks : [] });
    }, audio as unknown as HTMLAudioElement);
    return { audio, fetched, ...setUp({ cloudVoices: [{ id: 'c1', name: 'Amelia', lang: 'en-US', gender: 'female' }], cloudEngine, deviceVoices }) };
  }

  it('is read again from its start by a device voice with the notice, and the cloud is asked nothing more', async () => {
    const { audio, fetched, synth, troubles, hook } = stalling();
    await settle(2000);
    act(() => hook().play());
    await settle();
    expect(fetched).toEqual(['Mr. Smith went home.', 'He was tired.']);
    // Two words in, the audio stops coming.
    act(() => audio.advance(0.4));
    await settle(STALL_MS - 1);
    expect(troubles).toEqual([]);
    await settle(1);
    expect(troubles).toEqual([FALLBACK_NOTICES.failed]);
    expect(audio.paused).toBe(true);
    expect(synth.said).toEqual(['kal: Mr. Smith went home.']);
    act(() => synth.finish());
    await settle();
    expect(synth.said.at(-1)).toBe('kal: He was tired.');
    expect(fetched).toHaveLength(2);
    expect(hook().voices.every((v) => v.kind === 'device')).toBe(true);
  });

  it('stops reading with the no-voice notice when the device has no voice for the text', async () => {
    const { synth, troubles, hook } = stalling([]);
    await settle(2000);
    act(() => hook().play());
    await settle(STALL_MS);
    expect(troubles).toEqual([NO_VOICE_STOPPED]);
    expect(hook().status).toBe('idle');
    expect(synth.spoken).toEqual([]);
  });
});

describe('voices by the sentence’s language', () => {
  const FRENCH_BOOK = [['p1', 'Mr. Smith went home. Je prépare souvent les repas. The end came.']];
  const amelia: CloudVoice = { id: 'c1', name: 'Amelia', lang: 'en-US', gender: 'female' };
  const camille: CloudVoice = { id: 'fr1', name: 'Camille', lang: 'fr-FR', gender: 'female' };
  const amelie: PlatformVoice = { voiceURI: 'amelie', name: 'Amélie', lang: 'fr-FR', localService: true, default: false };

  it.each([
    ['a cloud voice: its language’s cloud voice', { cloudVoices: [amelia, camille], deviceVoices: [...FLITE, amelie] }, 'fr1'],
    ['a cloud voice, no cloud voice for it: its device voice', { cloudVoices: [amelia], deviceVoices: [...FLITE, amelie] }, 'Amélie'],
    ['a device voice: its device voice', { cloudVoices: [amelia, camille], deviceVoices: [...FLITE, amelie], voiceURI: 'device:kal|en-US' }, 'Amélie'],
    ['a device voice, no device voice for it: the chosen voice', { cloudVoices: [amelia, camille], voiceURI: 'device:kal|en-US' }, 'kal'],
    ['a cloud voice, no voice for it at all: the chosen voice', { cloudVoices: [amelia] }, 'c1'],
    ['one language for everything: the chosen voice', { cloudVoices: [amelia, camille], deviceVoices: [...FLITE, amelie], mixed: false }, 'c1'],
  ])('a sentence in another language, read with %s', async (_, options, reader) => {
    const { cloud, synth, hook, said, voicesAsked } = setUp({ mixed: true, blocks: FRENCH_BOOK, ...options });
    await settle(2000);
    act(() => hook().play());
    await settle();
    const english = said[0].split(':')[0];
    // Done with the first sentence, whichever engine read it.
    act(() => (synth.current ? synth.finish() : cloud.last().options.onEnd()));
    await settle();
    expect(said.at(-1)).toBe(`${reader}: Je prépare souvent les repas.`);
    if (reader === 'fr1') {
      expect(voicesAsked).toContain('fr');
      // Fetched ahead in its own voice while the sentence before it played.
      expect(cloud.prefetchedIn).toContain('fr1: Je prépare souvent les repas.');
    }
    act(() => (synth.current ? synth.finish() : cloud.last().options.onEnd()));
    await settle();
    expect(said.at(-1)).toBe(`${english}: The end came.`);
  });

  it('once the cloud failed, a sentence in another language goes to that language’s device voice', async () => {
    const { cloud, synth, hook, said } = setUp({ mixed: true, blocks: FRENCH_BOOK, cloudVoices: [amelia, camille], deviceVoices: [...FLITE, amelie] });
    await settle(2000);
    act(() => hook().play());
    await settle();
    act(() => cloud.last().options.onError('unavailable:limit'));
    await settle();
    act(() => synth.finish());
    await settle();
    expect(said).toEqual(['c1: Mr. Smith went home.', 'kal: Mr. Smith went home.', 'Amélie: Je prépare souvent les repas.']);
    expect(cloud.calls).toHaveLength(1);
  });
});
