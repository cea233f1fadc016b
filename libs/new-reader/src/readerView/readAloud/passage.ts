import { otherLanguage } from '../language/detect';
import { sentences } from '../segments';
import type { CloudSpeech } from './cloudSpeech';
import type { DeviceSpeech } from './deviceSpeech';
import { startOfWord, trim } from './segments';
import type { ReadAloudVoice } from './voices';

const SAYABLE = /[\p{L}\p{N}]/u;

/** A sentence of a passage: what a cloud voice asks for (`sentence`, played from `from` to `to`) and what a device voice says (`said`). */
export interface PassagePart {
  sentence: string;
  from: number;
  to?: number;
  said: string;
}

/** The parts of `text` within `range`: each sentence overlapping it with a letter or digit in the overlap. */
export function passageParts(text: string, range: { start: number; end: number }, lang: string): PassagePart[] {
  const parts: PassagePart[] = [];
  for (const span of sentences(text, lang)) {
    const whole = trim(text, span);
    const start = Math.max(whole.start, range.start);
    const end = Math.min(whole.end, range.end);
    if (start >= end || !SAYABLE.test(text.slice(start, end))) continue;
    const said = trim(text, { start, end });
    parts.push({
      sentence: text.slice(whole.start, whole.end),
      from: Math.max(whole.start, startOfWord(text, start, lang)) - whole.start,
      ...(end < whole.end ? { to: end - whole.start } : {}),
      said: text.slice(said.start, said.end),
    });
  }
  return parts;
}

export interface PassageOptions {
  range: { start: number; end: number };
  lang: string;
  rate: number;
  voice: ReadAloudVoice;
  /** The device voice that carries on when the cloud cannot read. */
  fallback?: ReadAloudVoice;
  /** Another language's voice of the same kind, for a sentence clearly in that language. */
  voiceOf(lang: string, kind: 'cloud' | 'device'): Promise<ReadAloudVoice | undefined>;
  cloud: CloudSpeech;
  device: DeviceSpeech;
  onEnd(): void;
  onError(error: string): void;
}

/** Speaks a passage part by part; the answer cancels it. */
export function speakPassage(text: string, options: PassageOptions): () => void {
  const parts = passageParts(text, options.range, options.lang);
  let cancelled = false;
  let useFallback = options.voice.kind === 'device';
  const cancel = () => {
    cancelled = true;
    options.cloud.cancel();
    options.device.cancel();
  };

  const voiceFor = async (part: PassagePart) => {
    const base = useFallback ? (options.fallback ?? options.voice) : options.voice;
    const other = otherLanguage(part.sentence, options.lang);
    if (!other) return base;
    return (await options.voiceOf(other, base.kind === 'device' || useFallback ? 'device' : 'cloud')) ?? base;
  };

  const speak = async (index: number): Promise<void> => {
    if (cancelled) return;
    const part = parts[index];
    if (!part) return options.onEnd();
    const voice = await voiceFor(part);
    if (cancelled) return;
    const next = () => void speak(index + 1);
    if (voice.kind === 'device') {
      options.device.speak(part.said, {
        voice: voice.voice,
        lang: voice.lang || options.lang,
        rate: options.rate,
        onWord: () => {},
        onNoWords: () => {},
        onEnd: next,
        onError: (error) => !cancelled && options.onError(error),
      });
      return;
    }
    options.cloud.speak(part.sentence, {
      voiceId: voice.cloudId,
      rate: options.rate,
      from: part.from,
      to: part.to,
      privately: false,
      onWord: () => {},
      onEnd: next,
      onError: (error) => {
        if (cancelled) return;
        if (error.startsWith('unavailable') && options.fallback) {
          useFallback = true;
          return void speak(index);
        }
        options.onError(error);
      },
    });
    // The next part is fetched ahead in the voice that will read it, which may be another language's.
    const ahead = parts[index + 1];
    if (!ahead) return;
    void voiceFor(ahead).then(
      (next) => {
        if (!cancelled && !useFallback && next.kind === 'cloud') options.cloud.prefetch(ahead.sentence, next.cloudId, false);
      },
      () => {},
    );
  };

  void speak(0);
  return cancel;
}
