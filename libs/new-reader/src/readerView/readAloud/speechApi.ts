import { httpErrorResponse } from '../httpErrorResponse';

/** A word or sentence of a recording: when it is spoken, and where it is in the text sent (UTF-16 code units). */
export interface SpeechMark {
  type: 'word' | 'sentence';
  timeMs: number;
  start: number;
  end: number;
}

export interface Synthesized {
  audioUrl: string;
  contentType: string;
  voiceId: string;
  marks: SpeechMark[];
}

export interface CloudVoice {
  id: string;
  name: string;
  lang: string;
  gender?: string;
}

/**
 * Why the speech service cannot read: not there ("absent"), the daily allowance used up
 * ("limit"), rate limited for the minute ("busy"), not through ("offline"), this text refused
 * ("rejected"), or anything else ("failed").
 */
export type SpeechTrouble = 'absent' | 'limit' | 'busy' | 'offline' | 'rejected' | 'failed';

export class SpeechUnavailable extends Error {
  override readonly name = 'SpeechUnavailable';
  constructor(
    message: string,
    readonly trouble: SpeechTrouble,
  ) {
    super(message);
  }
}

export const troubleOf = (error: unknown): SpeechTrouble => (error instanceof SpeechUnavailable ? error.trouble : 'failed');
/** Worth asking again shortly. */
export const isTransientSpeech = (error: unknown) => ['busy', 'offline'].includes(troubleOf(error));

export const VOICES_PATH = '/api/v14/speech/voices';
export const SYNTHESIZE_PATH = '/api/v14/speech/synthesize';

export interface SpeechTransport {
  fetch(url: string, init: RequestInit): Promise<Response>;
  /** The platform's API origin. */
  origin: string;
}

/** The trouble a status stands for; none for a good answer. */
export async function statusTrouble(response: Response | undefined): Promise<SpeechTrouble | undefined> {
  if (!response || response.status === 0) return 'offline';
  if (response.ok) return undefined;
  if (response.status === 404 || response.status === 503) return 'absent';
  if (response.status === 400) return 'rejected';
  if (response.status === 429) {
    const body = await response.text().catch(() => '');
    try {
      return (JSON.parse(body) as { error?: unknown } | null)?.error === 'daily-limit' ? 'limit' : 'busy';
    } catch {
      return 'busy';
    }
  }
  return 'failed';
}

const MESSAGES: Record<SpeechTrouble, string> = {
  offline: 'Speech request failed',
  absent: 'Speech is not available here',
  limit: 'The daily speech allowance is used up',
  busy: 'Speech is busy',
  rejected: 'Speech refused this text',
  failed: 'Speech request failed',
};

async function readAnswer(transport: SpeechTransport, path: string, init: RequestInit): Promise<unknown> {
  let response: Response | undefined;
  try {
    response = await transport.fetch(`${transport.origin}${path}`, init);
  } catch (error) {
    response = httpErrorResponse(error);
  }
  const trouble = await statusTrouble(response);
  if (trouble) throw new SpeechUnavailable(response && response.status ? `${MESSAGES[trouble]} (${response.status})` : MESSAGES[trouble], trouble);
  const text = await response!.text().catch(() => {
    throw new SpeechUnavailable(MESSAGES.offline, 'offline');
  });
  try {
    const answer = JSON.parse(text) as unknown;
    // The platform wraps every payload in `result`; a bare payload is read the same way.
    return answer !== null && typeof answer === 'object' && !Array.isArray(answer) && 'result' in answer ? (answer as { result: unknown }).result : answer;
  } catch {
    throw new SpeechUnavailable('Speech returned something unreadable', 'failed');
  }
}

const headersFor = (token: string | undefined, json: boolean): Record<string, string> => ({
  Accept: 'application/json',
  ...(json ? { 'Content-Type': 'application/json' } : {}),
  ...(token ? { Authorization: `Bearer ${token}` } : {}),
});

const isString = (value: unknown): value is string => typeof value === 'string';

/** The cloud voices in an answer; anything but a list, and entries without an id, name and language, count as none. */
export function readVoices(answer: unknown): CloudVoice[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((v: Partial<Record<keyof CloudVoice, unknown>> | null) =>
    v && isString(v.id) && isString(v.name) && isString(v.lang) ? [{ id: v.id, name: v.name, lang: v.lang, ...(isString(v.gender) ? { gender: v.gender } : {}) }] : [],
  );
}

/** A recording of `text`, or a failure when the answer has no audio or marks that fall outside the text. */
export function readSynthesized(answer: unknown, text: string): Synthesized {
  const a = (answer ?? {}) as Partial<Record<keyof Synthesized, unknown>>;
  if (!isString(a.audioUrl) || a.audioUrl === '') throw new SpeechUnavailable('Speech answered without audio', 'failed');
  const marks = Array.isArray(a.marks) ? (a.marks as Partial<SpeechMark>[]) : [];
  const good = marks.every(
    (m) =>
      m &&
      (m.type === 'word' || m.type === 'sentence') &&
      Number.isFinite(m.timeMs) &&
      Number.isInteger(m.start) &&
      Number.isInteger(m.end) &&
      m.start! >= 0 &&
      m.start! <= m.end! &&
      m.end! <= text.length,
  );
  if (!good) throw new SpeechUnavailable('Speech answered with marks outside the text', 'failed');
  return { audioUrl: a.audioUrl, contentType: isString(a.contentType) ? a.contentType : 'audio/mpeg', voiceId: isString(a.voiceId) ? a.voiceId : '', marks: marks as SpeechMark[] };
}

export interface SpeechApi {
  voices(token: string | undefined, lang: string): Promise<CloudVoice[]>;
  /** One whole sentence, trimmed; `privately` tells the server not to keep it. */
  synthesize(token: string | undefined, text: string, voiceId: string, privately: boolean): Promise<Synthesized>;
}

export function createSpeechApi(transport: SpeechTransport): SpeechApi {
  return {
    async voices(token, lang) {
      const answer = await readAnswer(transport, `${VOICES_PATH}?lang=${encodeURIComponent(lang.toLowerCase())}`, { method: 'GET', headers: headersFor(token, false) });
      return readVoices(answer);
    },
    async synthesize(token, text, voiceId, privately) {
      const body = { text: text.trim(), voiceId, cache: !privately };
      const answer = await readAnswer(transport, SYNTHESIZE_PATH, { method: 'POST', headers: headersFor(token, true), body: JSON.stringify(body) });
      return readSynthesized(answer, body.text);
    },
  };
}
