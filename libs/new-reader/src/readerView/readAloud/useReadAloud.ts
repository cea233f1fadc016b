import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { otherLanguage } from '../language/detect';
import { blockDomText, offsetIn, rangeIn } from '../screen/blockDom';
import { createCloudSpeech, type CloudSpeech } from './cloudSpeech';
import { createDeviceSpeech, type DeviceSpeech } from './deviceSpeech';
import { hasHighlights, SENTENCE_HIGHLIGHT, setHighlight, WORD_HIGHLIGHT } from './highlights';
import { cloudVoicesQuery, fetchSentence, useCloudVoicesState } from './queries';
import { lastSentenceStart, nextSentence, previousSentenceStart, startOfWord, wholeSentence, words, type Word } from './segments';
import type { CloudVoice, SpeechTrouble } from './speechApi';
import { useSpeechClient } from './speechContext';
import { allVoices, bestDeviceVoice, chosenVoice, cloudVoice, cloudVoicesFor, deviceVoice, privateVoice, voicesFor, type PlatformVoice, type ReadAloudVoice } from './voices';

export type ReadAloudStatus = 'idle' | 'playing' | 'paused';

/** Announced on the window whenever something starts reading, so every other reader pauses. */
export const READ_ALOUD_STARTED = 'qm-read-aloud-started';
/** The device voice list is waited for this long. */
export const DEVICE_VOICES_WAIT_MS = 2000;
/** Following resumes this long after the reader's last scroll, when the word is on screen. */
export const FOLLOW_RESUME_MS = 800;
/** The next page's text is waited for this long. */
export const NEXT_PAGE_WAIT_MS = 10_000;
/** A block that is not yet in the column is looked for again this often. */
export const RECHECK_MS = 300;

/** Why the cloud stopped reading, as the reader is told while a device voice carries on. */
export const FALLBACK_NOTICES: Record<SpeechTrouble, string> = {
  limit: 'You’ve used today’s allowance of online voices, so a voice on this device is reading.',
  offline: 'Online voices need a connection, so a voice on this device is reading.',
  busy: 'Online voices are busy, so a voice on this device is reading.',
  absent: 'Online voices aren’t available, so a voice on this device is reading.',
  rejected: 'An online voice couldn’t read this, so a voice on this device is reading.',
  failed: 'Online voices aren’t working right now, so a voice on this device is reading.',
};
export const NO_VOICE_STOPPED = 'Read aloud stopped: there’s no voice on this device that can read this.';
export const VOICE_STOPPED = 'Read aloud stopped. Try another voice from the voice button.';

export interface ReadAloudEngines {
  cloud: CloudSpeech;
  device: DeviceSpeech;
}

export interface ReadAloudOptions {
  flowRef: RefObject<HTMLElement | null>;
  scrollRef: RefObject<HTMLElement | null>;
  /** The `voice` setting. */
  voiceURI: string;
  rate: number;
  lang: string;
  lineFocus: { on: boolean; placeOn(range: Range): void; range?(): Range | undefined };
  /** Scrolls the text by this much as read aloud's own scroll. */
  scrollBy(dy: number): void;
  /** The end of the text was reached: true when the next page is coming. */
  onEndOfText?(): boolean;
  privately: boolean;
  onTrouble(message: string): void;
  /** Whether sentences in other languages are read in their own language's voice. */
  mixed: boolean;
  /** The speech engines; the page's own by default. */
  engines?: ReadAloudEngines;
  /** Whether device voices may be given the reader's own text (the shell's voices speak on the device). */
  isLocal?(voice: PlatformVoice): boolean;
}

interface Place {
  key: string;
  offset: number;
}

export interface WordRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

let readers = 0;

const blocksIn = (flow: HTMLElement | null) => (flow ? [...flow.querySelectorAll<HTMLElement>('[data-block]')] : []);
/** The block of a key, found again if the column drew it anew. */
const blockOf = (flow: HTMLElement | null, key: string) => blocksIn(flow).find((b) => b.dataset.block === key) ?? null;

/**
 * Read aloud over a column of blocks: a sentence at a time from a place, the spoken word
 * highlighted and kept in view, into the next blocks and pages. Every start, stop, jump and
 * pause bumps the run, and every callback checks it, so older speech never acts.
 */
export function useReadAloud(options: ReadAloudOptions) {
  const { flowRef, scrollRef, lang } = options;
  const live = useRef(options);
  live.current = options;
  const queryClient = useQueryClient();
  const client = useSpeechClient();
  const clientRef = useRef(client);
  clientRef.current = client;

  const engines = useMemo<ReadAloudEngines>(
    () =>
      options.engines ?? {
        cloud: createCloudSpeech((text, voiceId, privately) => fetchSentence(queryClient, clientRef.current, text, voiceId, privately)),
        device: createDeviceSpeech(),
      },
    // The engines are made once for the hook's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );
  const id = useMemo(() => `reader-${++readers}`, []);

  const [status, setStatusState] = useState<ReadAloudStatus>('idle');
  const statusRef = useRef<ReadAloudStatus>('idle');
  const setStatus = (next: ReadAloudStatus) => {
    statusRef.current = next;
    setStatusState(next);
  };
  const [following, setFollowingState] = useState(true);
  const followingRef = useRef(true);
  const setFollowing = (next: boolean) => {
    followingRef.current = next;
    setFollowingState(next);
  };
  const [cloudFailed, setCloudFailedState] = useState(false);
  const cloudFailedRef = useRef(false);
  const [wordRects, setWordRects] = useState<WordRect[]>([]);

  const run = useRef(0);
  const place = useRef<Place | undefined>(undefined);
  const startAt = useRef<Place | undefined>(undefined);
  /** What is being read: the spoken word, or, for a voice without word events, its sentence's start. */
  const word = useRef<Range | undefined>(undefined);
  const waiting = useRef<{ since: number } | undefined>(undefined);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const followTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const noWords = useRef(new Set<string>());

  const later = (ms: number, fn: () => void) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      fn();
    }, ms);
    timers.current.add(timer);
  };
  const clearTimers = () => {
    for (const timer of timers.current) clearTimeout(timer);
    timers.current.clear();
  };

  // Device voices arrive late on some platforms; after 2 seconds the list is taken as it is.
  const [deviceList, setDeviceList] = useState<PlatformVoice[]>(() => engines.device.voices());
  const [deviceWaited, setDeviceWaited] = useState(false);
  useEffect(() => {
    const update = () => setDeviceList(engines.device.voices());
    const off = engines.device.onVoicesChanged(update);
    update();
    const timer = setTimeout(() => setDeviceWaited(true), DEVICE_VOICES_WAIT_MS);
    return () => {
      off();
      clearTimeout(timer);
    };
  }, [engines]);

  const cloudState = useCloudVoicesState(lang, !cloudFailed);
  const isLocal = options.isLocal ?? ((voice: PlatformVoice) => voice.localService);
  const voices = useMemo(
    () => allVoices(cloudFailed ? [] : cloudState.voices, deviceList, lang, isLocal),
    // isLocal is a rule, not state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [cloudFailed, cloudState.voices, deviceList, lang],
  );
  const voice = chosenVoice(voices, options.voiceURI);
  const available = voice !== undefined && (voice.kind === 'cloud' || engines.device.available);
  const voicesKnown = (cloudFailed || cloudState.settled) && (deviceList.length > 0 || deviceWaited || !engines.device.available);
  const state = useRef({ voices, voice });
  state.current = { voices, voice };

  const clearHighlights = () => {
    setHighlight(WORD_HIGHLIGHT, undefined);
    setHighlight(SENTENCE_HIGHLIGHT, undefined);
    word.current = undefined;
    setWordRects([]);
  };

  const cancelSpeech = () => {
    engines.cloud.cancel();
    engines.device.cancel();
  };

  /** Keeps the spoken word in view while following. */
  const keepInView = (range: Range) => {
    const scroller = scrollRef.current;
    if (!scroller || !followingRef.current) return;
    const box = scroller.getBoundingClientRect();
    const rect = range.getBoundingClientRect();
    if (rect.height === 0 && rect.width === 0) return;
    const { lineFocus, scrollBy } = live.current;
    if (lineFocus.on) {
      const middle = rect.top + rect.height / 2;
      const areaMiddle = box.top + box.height / 2;
      if (middle > areaMiddle || rect.top < box.top + rect.height) scrollBy(middle - areaMiddle);
      lineFocus.placeOn(range);
      return;
    }
    if (rect.top < box.top + box.height * 0.1 || rect.bottom > box.top + box.height * 0.75) scrollBy(rect.top - (box.top + box.height * 0.3));
  };

  const showWord = (block: HTMLElement, start: number, end: number) => {
    const range = rangeIn(block, start, end);
    if (!range) return;
    word.current = range;
    setHighlight(WORD_HIGHLIGHT, range);
    if (!hasHighlights()) {
      const flow = flowRef.current;
      const origin = flow?.getBoundingClientRect();
      setWordRects(origin ? [...range.getClientRects()].map((r) => ({ left: r.left - origin.left, top: r.top - origin.top, width: r.width, height: r.height })) : []);
    }
    keepInView(range);
  };

  const showSentence = (block: HTMLElement, stretch: Word) => {
    const range = rangeIn(block, stretch.start, stretch.end);
    setHighlight(SENTENCE_HIGHLIGHT, range);
    return range;
  };

  const stopAll = useCallback(() => {
    run.current++;
    cancelSpeech();
    clearTimers();
    waiting.current = undefined;
    place.current = undefined;
    clearHighlights();
    setStatus('idle');
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const fail = (message: string) => {
    stopAll();
    live.current.onTrouble(message);
  };

  /** A block's voice for a stretch: the chosen one, the best device voice once the cloud failed, the private rule, another language's voice. */
  const voiceFor = async (sentence: string, myRun: number): Promise<ReadAloudVoice | undefined> => {
    const { voices: all, voice: chosen } = state.current;
    let picked = cloudFailedRef.current && chosen?.kind === 'cloud' ? bestDeviceVoice(all) : chosen;
    const { mixed, lang: reading, privately } = live.current;
    const other = mixed ? otherLanguage(sentence, reading) : undefined;
    if (other) {
      let cloud: CloudVoice[] = [];
      if (!cloudFailedRef.current && picked?.kind === 'cloud') {
        cloud = await queryClient.fetchQuery(cloudVoicesQuery(clientRef.current, other)).catch(() => [] as CloudVoice[]);
        if (myRun !== run.current) return undefined;
      }
      const device = voicesFor(engines.device.voices(), other).map((v) => deviceVoice(v, isLocal(v)));
      const theirs = picked?.kind === 'device' || cloudFailedRef.current ? device : [...cloudVoicesFor(cloud, other).map(cloudVoice), ...device];
      if (theirs.length > 0) picked = theirs[0];
    }
    if (privately) return privateVoice(all, picked, cloudFailedRef.current);
    return picked;
  };

  /** The stretch after `from` in the block, or the first of the following blocks. */
  const nextStretchAfter = (block: HTMLElement, from: number): { block: HTMLElement; stretch: Word } | undefined => {
    const reading = live.current.lang;
    let current: HTMLElement | undefined = block;
    let at = from;
    const all = blocksIn(flowRef.current);
    while (current) {
      const stretch = nextSentence(blockDomText(current), at, reading);
      if (stretch) return { block: current, stretch };
      current = all[all.indexOf(current) + 1];
      at = 0;
    }
    return undefined;
  };

  const prefetchAfter = async (block: HTMLElement, end: number, myRun: number) => {
    const next = nextStretchAfter(block, end);
    if (!next) return;
    const text = blockDomText(next.block);
    const { sentence } = wholeSentence(text, next.stretch, live.current.lang);
    const whole = text.slice(sentence.start, sentence.end);
    const nextVoice = await voiceFor(whole, myRun);
    if (myRun !== run.current || nextVoice?.kind !== 'cloud') return;
    engines.cloud.prefetch(whole, nextVoice.cloudId, live.current.privately);
  };

  const endOfText = (myRun: number) => {
    clearHighlights();
    place.current = undefined;
    if (live.current.onEndOfText?.()) {
      waiting.current = { since: Date.now() };
      later(NEXT_PAGE_WAIT_MS, () => {
        if (myRun === run.current && waiting.current) stopAll();
      });
      return;
    }
    stopAll();
  };

  const speakFrom = async (from: Place): Promise<void> => {
    const myRun = ++run.current;
    cancelSpeech();
    clearTimers();
    waiting.current = undefined;
    const block = blockOf(flowRef.current, from.key);
    if (!block) return stopAll();
    const next = nextStretchAfter(block, from.offset);
    if (!next) return endOfText(myRun);
    const text = blockDomText(next.block);
    const key = next.block.dataset.block!;
    const stretch = next.stretch;
    const reading = live.current.lang;
    place.current = { key, offset: stretch.start };
    const { sentence, offset } = wholeSentence(text, stretch, reading);
    const whole = text.slice(sentence.start, sentence.end);
    const speaker = await voiceFor(whole, myRun);
    if (myRun !== run.current) return;
    if (!speaker) return fail(NO_VOICE_STOPPED);
    showSentence(next.block, stretch);
    const firstWord = words(text.slice(stretch.start, stretch.end), reading)[0];
    const quiet = speaker.kind === 'device' && noWords.current.has(speaker.id);
    if (firstWord && !quiet) showWord(next.block, stretch.start + firstWord.start, stretch.start + firstWord.end);
    else keepSentenceInView(next.block, stretch);
    const onWord = (base: number) => (start: number, length: number) => {
      if (myRun !== run.current) return;
      place.current = { key, offset: base + start };
      showWord(next.block, base + start, Math.min(base + start + length, text.length));
    };
    const onEnd = () => {
      if (myRun === run.current) void speakFrom({ key, offset: stretch.end });
    };
    const { rate, privately } = live.current;
    if (speaker.kind === 'cloud') {
      engines.cloud.speak(whole, {
        voiceId: speaker.cloudId,
        rate,
        from: offset,
        privately,
        onWord: onWord(sentence.start),
        onEnd,
        onError: (error) => {
          if (myRun !== run.current) return;
          const device = bestDeviceVoice(state.current.voices) ?? deviceVoiceOf();
          if (error.startsWith('unavailable') && device && engines.device.available) {
            cloudFailedRef.current = true;
            setCloudFailedState(true);
            live.current.onTrouble(FALLBACK_NOTICES[troubleOfError(error)]);
            void speakFrom({ key, offset: stretch.start });
            return;
          }
          fail(engines.device.available && device ? VOICE_STOPPED : NO_VOICE_STOPPED);
        },
      });
      void prefetchAfter(next.block, stretch.end, myRun);
      return;
    }
    engines.device.speak(text.slice(stretch.start, stretch.end), {
      voice: speaker.voice,
      lang: speaker.lang || reading,
      rate,
      onWord: onWord(stretch.start),
      onNoWords: () => {
        if (myRun !== run.current) return;
        noWords.current.add(speaker.id);
        setHighlight(WORD_HIGHLIGHT, undefined);
        setWordRects([]);
        keepSentenceInView(next.block, stretch);
      },
      onEnd,
      onError: () => {
        if (myRun === run.current) fail(VOICE_STOPPED);
      },
    });
  };

  /** The device's best voice for the language, when the voice list has no device voice (the cloud's were listed). */
  const deviceVoiceOf = () => {
    const device = voicesFor(engines.device.voices(), live.current.lang)[0];
    return device ? deviceVoice(device, isLocal(device)) : undefined;
  };

  /** For a voice without word events the sentence stands for the word: following and "Back to the reading" go by its start. */
  const keepSentenceInView = (block: HTMLElement, stretch: Word) => {
    const range = rangeIn(block, stretch.start, Math.min(stretch.end, stretch.start + 1) || stretch.end);
    if (!range) return;
    word.current = range;
    keepInView(range);
  };

  /** The first line on screen: the first block reaching more than 8 px below the top, and its first word at or below the top. */
  const firstOnScreen = (): Place | undefined => {
    const scroller = scrollRef.current;
    const top = scroller?.getBoundingClientRect().top ?? 0;
    for (const block of blocksIn(flowRef.current)) {
      if (block.getBoundingClientRect().bottom <= top + 8) continue;
      const text = blockDomText(block);
      for (const w of words(text, live.current.lang)) {
        const range = rangeIn(block, w.start, w.end);
        if (range && range.getBoundingClientRect().top >= top) return { key: block.dataset.block!, offset: w.start };
      }
      return { key: block.dataset.block!, offset: 0 };
    }
    return undefined;
  };

  const placeOfRange = (range: Range): Place | undefined => {
    const node = range.startContainer;
    const block = (node.nodeType === Node.ELEMENT_NODE ? (node as Element) : node.parentElement)?.closest<HTMLElement>('[data-block]');
    if (!block || !flowRef.current?.contains(block)) return undefined;
    const offset = offsetIn(block, range.startContainer, range.startOffset);
    return { key: block.dataset.block!, offset: startOfWord(blockDomText(block), offset, live.current.lang) };
  };

  const play = useCallback(() => {
    const { voice: chosen } = state.current;
    if (!chosen || !(chosen.kind === 'cloud' || engines.device.available)) return;
    window.dispatchEvent(new CustomEvent(READ_ALOUD_STARTED, { detail: id }));
    engines.cloud.unlock();
    setFollowing(true);
    const lineRange = live.current.lineFocus.on ? live.current.lineFocus.range?.() : undefined;
    const from = place.current ?? startAt.current ?? (lineRange && placeOfRange(lineRange)) ?? firstOnScreen();
    startAt.current = undefined;
    if (!from) return;
    setStatus('playing');
    void speakFrom(from);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [engines, id]);

  const pause = useCallback(() => {
    if (statusRef.current !== 'playing') return;
    run.current++;
    cancelSpeech();
    clearTimers();
    setStatus('paused');
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  /** A jump: speaks from there while playing; while paused shows its sentence and word. */
  const jump = (to: Place) => {
    if (statusRef.current === 'playing') return void speakFrom(to);
    const block = blockOf(flowRef.current, to.key);
    if (!block) return;
    run.current++;
    const text = blockDomText(block);
    const stretch = nextSentence(text, to.offset, live.current.lang);
    place.current = { key: to.key, offset: stretch?.start ?? to.offset };
    if (!stretch) return;
    showSentence(block, stretch);
    const first = words(text.slice(stretch.start, stretch.end), live.current.lang)[0];
    if (first) showWord(block, stretch.start + first.start, stretch.start + first.end);
  };

  const back = useCallback(() => {
    const at = place.current;
    if (!at) return;
    const block = blockOf(flowRef.current, at.key);
    if (!block) return;
    const reading = live.current.lang;
    const to = previousSentenceStart(blockDomText(block), at.offset, reading);
    if (to !== undefined) return jump({ key: at.key, offset: to });
    const all = blocksIn(flowRef.current);
    for (let i = all.indexOf(block) - 1; i >= 0; i--) {
      const start = lastSentenceStart(blockDomText(all[i]), reading);
      if (start !== undefined) return jump({ key: all[i].dataset.block!, offset: start });
    }
    jump({ key: at.key, offset: 0 });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const forward = useCallback(() => {
    const at = place.current;
    if (!at) return;
    const block = blockOf(flowRef.current, at.key);
    if (!block) return;
    const stretch = nextSentence(blockDomText(block), at.offset, live.current.lang);
    if (!stretch) return;
    const next = nextStretchAfter(block, stretch.end);
    if (!next) {
      if (statusRef.current === 'playing') void speakFrom({ key: at.key, offset: stretch.end });
      return;
    }
    jump({ key: next.block.dataset.block!, offset: next.stretch.start });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const onTap = useCallback((point: { x: number; y: number }) => {
    if (statusRef.current === 'idle') return;
    const doc = document as Document & { caretRangeFromPoint?(x: number, y: number): Range | null };
    const range = doc.caretRangeFromPoint?.(point.x, point.y);
    const to = range && placeOfRange(range);
    if (!to) return;
    // The reader chose a word on screen: they are with the reading again.
    setFollowing(true);
    jump(to);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const wordOnScreen = () => {
    const scroller = scrollRef.current;
    const range = word.current;
    if (!scroller || !range) return false;
    const box = scroller.getBoundingClientRect();
    const rect = range.getBoundingClientRect();
    return rect.top >= box.top && rect.bottom <= box.bottom;
  };

  const userScrolled = useCallback(() => {
    if (statusRef.current !== 'playing') return;
    if (live.current.lineFocus.on) {
      run.current++;
      cancelSpeech();
      clearTimers();
      place.current = undefined;
      clearHighlights();
      setStatus('paused');
      return;
    }
    setFollowing(false);
    clearTimeout(followTimer.current);
    followTimer.current = setTimeout(() => {
      if (statusRef.current === 'playing' && wordOnScreen()) setFollowing(true);
    }, FOLLOW_RESUME_MS);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const backToReading = useCallback(() => {
    setFollowing(true);
    if (word.current) keepInView(word.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const arm = useCallback(() => {
    if (statusRef.current === 'idle') setStatus('paused');
  }, []);

  const startFrom = useCallback((range: Range) => {
    startAt.current = placeOfRange(range);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  /**
   * The next page's text is in: read on from its top, or ask for the page after when it has
   * nothing to read (a picture page, or one that only carries on an earlier paragraph).
   */
  const resumeAtTop = useCallback((nothingToRead = false) => {
    if (statusRef.current !== 'playing' || place.current) return;
    const first = blocksIn(flowRef.current)[0];
    if (!first) {
      if (!waiting.current) return;
      if (nothingToRead) return endOfText(run.current);
      return void later(RECHECK_MS, () => resumeAtTop());
    }
    void speakFrom({ key: first.dataset.block!, offset: 0 });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const pageTurned = useCallback(() => {
    startAt.current = undefined;
    if (statusRef.current === 'paused') {
      place.current = undefined;
      clearHighlights();
      return;
    }
    if (statusRef.current !== 'playing') return;
    if (!waiting.current) {
      // The reader turned the page: read on from the new page's top once its text is in.
      run.current++;
      cancelSpeech();
      clearHighlights();
      place.current = undefined;
      waiting.current = { since: Date.now() };
      const myRun = run.current;
      later(NEXT_PAGE_WAIT_MS, () => {
        if (myRun === run.current && waiting.current) stopAll();
      });
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // The reader choosing another voice or speed while playing speaks again from the current word.
  // The setting is watched, not the voice in use, which also changes when a device voice takes
  // over from the cloud: that hand-over already speaks the same place again.
  const voiceSetting = options.voiceURI;
  const firstChange = useRef(true);
  useEffect(() => {
    if (firstChange.current) {
      firstChange.current = false;
      return;
    }
    if (statusRef.current === 'playing' && place.current) void speakFrom(place.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [voiceSetting, options.rate]);

  // One voice at a time: another reader starting pauses this one.
  useEffect(() => {
    const onStarted = (event: Event) => {
      if ((event as CustomEvent).detail !== id) pause();
    };
    window.addEventListener(READ_ALOUD_STARTED, onStarted);
    return () => window.removeEventListener(READ_ALOUD_STARTED, onStarted);
  }, [id, pause]);

  // Reader view closing stops all speech.
  useEffect(
    () => () => {
      run.current++;
      cancelSpeech();
      clearTimers();
      clearTimeout(followTimer.current);
      setHighlight(WORD_HIGHLIGHT, undefined);
      setHighlight(SENTENCE_HIGHLIGHT, undefined);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  return {
    status,
    following,
    wordRects,
    voices,
    voice,
    available,
    voicesKnown,
    cloudFailed,
    play,
    pause,
    stop: stopAll,
    back,
    forward,
    onTap,
    userScrolled,
    backToReading,
    active: status !== 'idle',
    arm,
    startFrom,
    resumeAtTop,
    pageTurned,
  };
}

/** The trouble an engine's "unavailable:<trouble>" error names. */
export function troubleOfError(error: string): SpeechTrouble {
  const trouble = error.slice('unavailable:'.length);
  return trouble in FALLBACK_NOTICES ? (trouble as SpeechTrouble) : 'failed';
}
