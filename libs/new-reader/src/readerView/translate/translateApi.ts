import { httpErrorResponse } from '../httpErrorResponse';
import { sentences } from '../segments';

/** A language the translation service offers. */
export interface Language {
  code: string;
  name: string;
}

/** A text's translation and the language the service found it in. */
export interface Translation {
  translated: string;
  source: string;
}

/**
 * Why translation cannot be had: not on this server ("absent", for the whole session), the
 * user's daily allowance used up ("limit"), rate limited for the minute ("busy"), or the
 * request did not get through ("offline").
 */
export type UnavailableReason = 'absent' | 'limit' | 'busy' | 'offline';

export class TranslateUnavailable extends Error {
  override readonly name = 'TranslateUnavailable';
  constructor(
    message: string,
    readonly reason: UnavailableReason,
  ) {
    super(message);
  }
}

/** Anything else: a server error, an expired sign-in, an answer that cannot be read. */
export class TranslateFailed extends Error {
  override readonly name = 'TranslateFailed';
}

/** Worth trying again shortly: rate limited, or not through. */
export const isTransient = (error: unknown): boolean =>
  error instanceof TranslateUnavailable && (error.reason === 'busy' || error.reason === 'offline');

export const reasonOf = (error: unknown): UnavailableReason | 'failed' => (error instanceof TranslateUnavailable ? error.reason : 'failed');

/** Texts in one request. */
export const BATCH = 25;
/** A longer text goes in pieces of whole sentences (the service takes 5000 characters). */
export const MAX_TEXT = 4500;

export const LANGUAGES_PATH = '/api/v14/translate/languages';
export const TRANSLATE_PATH = '/api/v14/translate';

export interface TranslateTransport {
  fetch(url: string, init: RequestInit): Promise<Response>;
  /** The platform's API origin. */
  origin: string;
}

/** White space collapsed and trimmed: texts that differ only there are translated once. */
export const normaliseText = (text: string): string => text.replace(/\s+/g, ' ').trim();

/** A normalised text as it is sent: whole, or in pieces of whole sentences of at most 4500 characters. */
export function piecesOf(text: string): string[] {
  if (text.length <= MAX_TEXT) return text === '' ? [] : [text];
  const pieces: string[] = [];
  let piece = '';
  for (const sentence of sentences(text, 'und')) {
    if (piece !== '' && piece.length + sentence.text.length > MAX_TEXT) {
      pieces.push(piece);
      piece = '';
    }
    piece += sentence.text;
  }
  pieces.push(piece);
  return pieces.map((p) => p.trim()).filter((p) => p !== '');
}

async function readAnswer(transport: TranslateTransport, path: string, init: RequestInit): Promise<unknown> {
  let response: Response | undefined;
  try {
    response = await transport.fetch(`${transport.origin}${path}`, init);
  } catch (error) {
    response = httpErrorResponse(error);
  }
  if (!response || response.status === 0) throw new TranslateUnavailable('Translate request failed', 'offline');
  if (!response.ok) {
    if (response.status === 404 || response.status === 503) throw new TranslateUnavailable('Translation is not available here', 'absent');
    if (response.status === 429) {
      const body = await response.text().catch(() => '');
      let code: unknown;
      try {
        code = (JSON.parse(body) as { error?: unknown } | null)?.error;
      } catch {
        code = undefined;
      }
      if (code === 'daily-limit') throw new TranslateUnavailable('The daily translation allowance is used up', 'limit');
      throw new TranslateUnavailable('Translation is busy', 'busy');
    }
    throw new TranslateFailed(`Translate request failed (${response.status})`);
  }
  const text = await response.text().catch(() => {
    throw new TranslateUnavailable('Translate request failed', 'offline');
  });
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new TranslateFailed('Translate returned something unreadable');
  }
}

/** The platform wraps every payload in `result`; a bare payload is read the same way. */
const payloadOf = (answer: unknown): unknown =>
  answer !== null && typeof answer === 'object' && !Array.isArray(answer) && 'result' in answer ? (answer as { result: unknown }).result : answer;

const headersFor = (token: string | undefined, json: boolean): Record<string, string> => ({
  Accept: 'application/json',
  ...(json ? { 'Content-Type': 'application/json' } : {}),
  ...(token ? { Authorization: `Bearer ${token}` } : {}),
});

export interface TranslateApi {
  languages(token: string | undefined): Promise<Language[]>;
  /** Every text's translation, in the order asked. */
  translate(token: string | undefined, texts: readonly string[], target: string, privately: boolean): Promise<Translation[]>;
}

/**
 * The translation client. Book text is translated once per session and target: results, and
 * requests still on their way, are kept by target and normalised text and shared by everything
 * that asks (the page, a selection in it). Text the reader wrote is never kept.
 */
export function createTranslateApi(transport: TranslateTransport): TranslateApi {
  const bookText = new Map<string, Promise<Translation>>();

  async function send(token: string | undefined, texts: string[], target: string, privately: boolean): Promise<unknown[]> {
    const answer = payloadOf(
      await readAnswer(transport, TRANSLATE_PATH, {
        method: 'POST',
        headers: headersFor(token, true),
        body: JSON.stringify({ texts, target, cache: !privately }),
      }),
    );
    const results = (answer as { results?: unknown } | null)?.results;
    if (!Array.isArray(results)) throw new TranslateFailed('Translate returned something unreadable');
    return results;
  }

  /** One piece's result in its batch's answer; a missing one fails that piece alone. */
  const resultAt = (results: unknown[], index: number): Translation => {
    const result = results[index] as Partial<Translation> | null | undefined;
    if (!result || typeof result !== 'object' || typeof result.translated !== 'string') {
      throw new TranslateFailed(index >= results.length ? 'Translate returned too few results' : 'Translate returned something unreadable');
    }
    return { translated: result.translated, source: typeof result.source === 'string' && result.source ? result.source : 'und' };
  };

  return {
    async languages(token) {
      const answer = payloadOf(await readAnswer(transport, LANGUAGES_PATH, { method: 'GET', headers: headersFor(token, false) }));
      if (!Array.isArray(answer)) return [];
      return answer.filter(
        (entry): entry is Language => typeof entry?.code === 'string' && entry.code !== '' && typeof entry?.name === 'string',
      );
    },

    translate(token, texts, target, privately) {
      const cache = privately ? new Map<string, Promise<Translation>>() : bookText;
      const keyOf = (text: string) => `${target}\u0000${normaliseText(text)}`;

      // The pieces of every text not asked for yet, each piece sent once.
      const missing: { key: string; pieces: string[] }[] = [];
      for (const text of texts) {
        const key = keyOf(text);
        if (cache.has(key) || missing.some((m) => m.key === key)) continue;
        missing.push({ key, pieces: piecesOf(normaliseText(text)) });
      }
      const distinct = [...new Set(missing.flatMap((m) => m.pieces))];
      const pieceResults = new Map<string, Promise<Translation>>();
      for (let from = 0; from < distinct.length; from += BATCH) {
        const batch = distinct.slice(from, from + BATCH);
        const sent = send(token, batch, target, privately);
        batch.forEach((piece, i) => pieceResults.set(piece, sent.then((results) => resultAt(results, i))));
      }

      for (const { key, pieces } of missing) {
        const result = Promise.all(pieces.map((piece) => pieceResults.get(piece)!)).then(
          (parts): Translation => ({ translated: parts.map((p) => p.translated).join(' '), source: parts[0]?.source ?? 'und' }),
        );
        cache.set(key, result);
        // A failure is forgotten, so the text is sent again next time.
        result.catch(() => {
          if (cache.get(key) === result) cache.delete(key);
        });
      }
      return Promise.all(texts.map((text) => cache.get(keyOf(text))!));
    },
  };
}
