import type { PlatformVoice } from './voices';

/** A device voice that sends no word event this soon after starting sends none. */
export const NO_WORDS_MS = 600;

export interface DeviceSpeakOptions {
  voice?: PlatformVoice;
  lang: string;
  rate: number;
  onWord(start: number, length: number): void;
  onNoWords(): void;
  onEnd(): void;
  onError(error: string): void;
}

export interface DeviceSpeech {
  available: boolean;
  voices(): PlatformVoice[];
  /** Voice lists arrive late on some platforms: `listener` hears of every change. */
  onVoicesChanged(listener: () => void): () => void;
  speak(text: string, options: DeviceSpeakOptions): void;
  cancel(): void;
}

declare global {
  interface Window {
    /** The utterance speaking now, held so the platform does not drop it, and its events, mid-sentence. */
    __qmUtterance?: SpeechSynthesisUtterance;
  }
}

/**
 * The device's own voices, one sentence at a time: every `speak` cancels what speaks and speaks
 * anew (a second utterance queued behind another can hang for ever on some platforms). Events of
 * an utterance we cancelled are ignored, its `end` too, since some platforms send one on cancel.
 * Pausing is done by cancelling and remembering the place; the platform's pause is unreliable.
 */
export function createDeviceSpeech(synth: SpeechSynthesis | undefined = typeof window !== 'undefined' ? window.speechSynthesis : undefined): DeviceSpeech {
  let current: SpeechSynthesisUtterance | undefined;
  let noWordsTimer: ReturnType<typeof setTimeout> | undefined;

  const cutOff = () => {
    clearTimeout(noWordsTimer);
    current = undefined;
  };

  return {
    available: synth !== undefined && typeof SpeechSynthesisUtterance !== 'undefined',
    voices: () => (synth ? [...synth.getVoices()] : []),
    onVoicesChanged(listener) {
      if (!synth) return () => {};
      synth.addEventListener('voiceschanged', listener);
      return () => synth.removeEventListener('voiceschanged', listener);
    },
    speak(text, options) {
      if (!synth) return options.onError('no-speech');
      cutOff();
      synth.cancel();
      const utterance = new SpeechSynthesisUtterance(text);
      if (options.voice) utterance.voice = options.voice as SpeechSynthesisVoice;
      utterance.lang = options.voice?.lang || options.lang;
      utterance.rate = options.rate;
      const live = () => current === utterance;
      let worded = false;
      utterance.onboundary = (event) => {
        if (!live() || event.name === 'sentence') return;
        worded = true;
        clearTimeout(noWordsTimer);
        const length = event.charLength ?? (/^[\p{L}\p{N}'’-]*/u.exec(text.slice(event.charIndex))?.[0].length || 1);
        options.onWord(event.charIndex, length);
      };
      utterance.onend = () => {
        if (!live()) return;
        cutOff();
        options.onEnd();
      };
      utterance.onerror = (event) => {
        if (!live()) return;
        cutOff();
        options.onError(event.error);
      };
      current = utterance;
      window.__qmUtterance = utterance;
      noWordsTimer = setTimeout(() => {
        if (live() && !worded) options.onNoWords();
      }, NO_WORDS_MS);
      synth.speak(utterance);
    },
    cancel() {
      if (!current) return;
      cutOff();
      synth?.cancel();
    },
  };
}
