import { randomUUID } from 'node:crypto';
import type { SeedAccount } from '../seed/demo-school.ts';
import { refuse } from './errors.ts';
import type { RecordStore } from './store.ts';

/** A voice of the stand-in speech service. */
export interface SpeechVoice {
  id: string;
  name: string;
  lang: string;
  gender: 'female' | 'male';
}

/** English in two regions (two female voices in one), French; nothing for any other language. */
export const SPEECH_VOICES: SpeechVoice[] = [
  { id: 'en-GB-amelia', name: 'Amelia', lang: 'en-GB', gender: 'female' },
  { id: 'en-GB-oliver', name: 'Oliver', lang: 'en-GB', gender: 'male' },
  { id: 'en-US-grace', name: 'Grace', lang: 'en-US', gender: 'female' },
  { id: 'en-US-hannah', name: 'Hannah', lang: 'en-US', gender: 'female' },
  { id: 'en-US-samuel', name: 'Samuel', lang: 'en-US', gender: 'male' },
  { id: 'fr-FR-camille', name: 'Camille', lang: 'fr-FR', gender: 'female' },
];

/** The longest text the service reads in one request. */
export const SPEECH_MAX_CHARS = 1500;
/** Sentences a user may have read in a day, unless a test sets another allowance. */
export const DEFAULT_SPEECH_ALLOWANCE = 10_000;

/** Each word is a tone of this length, followed by a pause, so a word's time is known exactly. */
export const WORD_MS = 120;
export const GAP_MS = 40;
const SAMPLE_RATE = 8000;

const base = (tag: string) => tag.toLowerCase().split(/[-_]/)[0];

/** The voices of a language's base, those of its exact region first. */
export function voicesFor(lang: string): SpeechVoice[] {
  const wanted = lang.toLowerCase().replace('_', '-');
  const same = SPEECH_VOICES.filter((v) => base(v.lang) === base(wanted));
  return [...same.filter((v) => v.lang.toLowerCase() === wanted), ...same.filter((v) => v.lang.toLowerCase() !== wanted)];
}

export interface SpeechMark {
  type: 'word' | 'sentence';
  timeMs: number;
  start: number;
  end: number;
}

/** The words of a text with their places in UTF-16 code units and the time each is spoken. */
export function speechMarks(text: string): SpeechMark[] {
  const marks: SpeechMark[] = [{ type: 'sentence', timeMs: 0, start: 0, end: text.length }];
  let time = 0;
  for (const match of text.matchAll(/[\p{L}\p{N}][\p{L}\p{N}'’-]*/gu)) {
    marks.push({ type: 'word', timeMs: time, start: match.index, end: match.index + match[0].length });
    time += WORD_MS + GAP_MS;
  }
  return marks;
}

/** A mono 16-bit WAV with one 440 Hz tone per word at the marks' times. */
export function toneWav(words: number): Buffer {
  const perWord = Math.round(((WORD_MS + GAP_MS) * SAMPLE_RATE) / 1000);
  const tone = Math.round((WORD_MS * SAMPLE_RATE) / 1000);
  const samples = Math.max(1, words) * perWord;
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write('RIFF', 0);
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(SAMPLE_RATE, 24);
  wav.writeUInt32LE(SAMPLE_RATE * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36);
  wav.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) {
    const inWord = i % perWord;
    const value = i < words * perWord && inWord < tone ? Math.round(8000 * Math.sin((2 * Math.PI * 440 * inWord) / SAMPLE_RATE)) : 0;
    wav.writeInt16LE(value, 44 + i * 2);
  }
  return wav;
}

interface SpeechState {
  allowance: number;
  used: Map<string, number>;
  /** Recordings by name, as the content host serves them. */
  clips: Map<string, Buffer>;
  /** The server's cache: the recording of a voice and text already read. */
  cached: Map<string, string>;
}

const states = new WeakMap<RecordStore, SpeechState>();

/** The speech allowance, what each user has used and the recordings made, per set of records (a reset starts afresh). */
export function speechState(store: RecordStore): SpeechState {
  let held = states.get(store);
  if (!held) states.set(store, (held = { allowance: DEFAULT_SPEECH_ALLOWANCE, used: new Map(), clips: new Map(), cached: new Map() }));
  return held;
}

export interface SynthesizeRequest {
  text: string;
  voiceId: string;
  cache: boolean;
}

/** Checks a request's body: a text of 1 to 1500 characters and a voice the service has. */
export function synthesizeRequest(body: unknown): SynthesizeRequest {
  const { text, voiceId, cache } = (body ?? {}) as Partial<Record<keyof SynthesizeRequest, unknown>>;
  if (typeof text !== 'string' || text.trim() === '') refuse(400, 'text must be a non-empty string');
  if ((text as string).length > SPEECH_MAX_CHARS) refuse(400, `text is longer than ${SPEECH_MAX_CHARS} characters`);
  if (typeof voiceId !== 'string' || !SPEECH_VOICES.some((v) => v.id === voiceId)) refuse(400, 'voiceId must be a voice the service has');
  return { text: text as string, voiceId: voiceId as string, cache: cache !== false };
}

/** Reads the text in the voice for the user, within their daily allowance; private text is never kept in the cache. */
export function synthesize(store: RecordStore, user: SeedAccount, request: SynthesizeRequest, contentOrigin: string) {
  const held = speechState(store);
  const used = held.used.get(user.id) ?? 0;
  if (used + 1 > held.allowance) refuse(429, 'daily-limit');
  held.used.set(user.id, used + 1);
  const marks = speechMarks(request.text);
  const key = `${request.voiceId}\u0000${request.text}`;
  let name = request.cache ? held.cached.get(key) : undefined;
  if (!name) {
    name = `${randomUUID()}.wav`;
    held.clips.set(name, toneWav(marks.length - 1));
    if (request.cache) held.cached.set(key, name);
  }
  return { audioUrl: `${contentOrigin}/speech/${name}`, contentType: 'audio/wav', voiceId: request.voiceId, marks };
}
