import { wordIndexAt, wordMarks } from './segments';
import { troubleOf, type Synthesized } from './speechApi';

/** A cloud sentence whose audio stands still this long counts as failed. */
export const STALL_MS = 15_000;
/** A seek that lands this far short of its place is made again once the metadata is in. */
const SEEK_SLACK_S = 0.05;

/** A WAV of no samples: played on the tap that starts reading, so later plays need no tap. */
export const SILENT_WAV = 'data:audio/wav;base64,UklGRiQAAABXQVZFZm10IBAAAAABAAEAQB8AAIA+AAACABAAZGF0YQAAAAA=';

export interface CloudSpeakOptions {
  voiceId: string;
  rate: number;
  /** Play from the first word starting at or after this offset in the sentence. */
  from?: number;
  /** Stop at the first word starting at or after this offset. */
  to?: number;
  privately: boolean;
  onWord(start: number, length: number): void;
  onEnd(): void;
  /** "unavailable:" and the trouble. */
  onError(error: string): void;
}

export interface CloudSpeech {
  unlock(): void;
  prefetch(text: string, voiceId: string, privately: boolean): void;
  speak(sentence: string, options: CloudSpeakOptions): void;
  cancel(): void;
  audio: HTMLAudioElement;
}

export type SentenceFetch = (text: string, voiceId: string, privately: boolean) => Promise<Synthesized>;

/**
 * Cloud voices on one audio element. The speed is the playback rate, so one recording serves
 * every speed and the marks still line up; the spoken word is looked up in the marks every frame.
 * Only the latest `speak` is live: callbacks of earlier ones are dropped.
 */
export function createCloudSpeech(fetchSentence: SentenceFetch, audio: HTMLAudioElement = new Audio()): CloudSpeech {
  audio.preload = 'auto';
  let live = 0;
  let frame = 0;
  let stall: ReturnType<typeof setTimeout> | undefined;
  let detach = () => {};

  const stop = () => {
    live++;
    cancelAnimationFrame(frame);
    clearTimeout(stall);
    detach();
    detach = () => {};
    audio.pause();
  };

  return {
    audio,
    unlock() {
      if (audio.getAttribute('src')) return;
      audio.src = SILENT_WAV;
      void audio.play().catch(() => {});
    },
    prefetch(text, voiceId, privately) {
      void fetchSentence(text, voiceId, privately).catch(() => {});
    },
    cancel: stop,
    speak(sentence, options) {
      stop();
      const run = live;
      const isLive = () => run === live;
      const fail = (trouble: string) => {
        if (!isLive()) return;
        stop();
        options.onError(`unavailable:${trouble}`);
      };
      const armStall = () => {
        clearTimeout(stall);
        stall = setTimeout(() => fail('failed'), STALL_MS);
      };
      const finish = () => {
        if (!isLive()) return;
        stop();
        options.onEnd();
      };
      armStall();
      void fetchSentence(sentence, options.voiceId, options.privately).then(
        (answer) => {
          if (!isLive()) return;
          const marks = wordMarks(answer.marks);
          const from = options.from ?? 0;
          const startMs = from > 0 ? (marks.find((m) => m.start >= from)?.timeMs ?? 0) : 0;
          const to = options.to;
          const stopMs = to === undefined ? undefined : marks.find((m) => m.start >= to)?.timeMs;
          const startS = startMs / 1000;
          // Where the play window starts is no move: a stream that only reports that position has stalled.
          let lastTime = startS;
          let lastWord = -2;
          const onTime = () => {
            if (audio.currentTime !== lastTime) {
              lastTime = audio.currentTime;
              armStall();
            }
          };
          const onMeta = () => {
            if (audio.currentTime < startS - SEEK_SLACK_S) audio.currentTime = startS;
          };
          const onError = () => fail('failed');
          const onEnded = () => finish();
          audio.addEventListener('timeupdate', onTime);
          audio.addEventListener('loadedmetadata', onMeta);
          audio.addEventListener('error', onError);
          audio.addEventListener('ended', onEnded);
          detach = () => {
            audio.removeEventListener('timeupdate', onTime);
            audio.removeEventListener('loadedmetadata', onMeta);
            audio.removeEventListener('error', onError);
            audio.removeEventListener('ended', onEnded);
          };
          audio.src = answer.audioUrl;
          audio.defaultPlaybackRate = options.rate;
          audio.playbackRate = options.rate;
          try {
            audio.currentTime = startS;
          } catch {
            // Not seekable before the metadata: the metadata handler seeks.
          }
          const tick = () => {
            if (!isLive()) return;
            const ms = audio.currentTime * 1000;
            if (stopMs !== undefined && ms >= stopMs) return finish();
            const index = wordIndexAt(marks, ms);
            if (index !== lastWord && index >= 0) {
              lastWord = index;
              options.onWord(marks[index].start, marks[index].end - marks[index].start);
            }
            frame = requestAnimationFrame(tick);
          };
          void audio.play().then(
            () => {
              if (isLive()) frame = requestAnimationFrame(tick);
            },
            () => fail('failed'),
          );
        },
        (error) => fail(troubleOf(error)),
      );
    },
  };
}
