import type http from 'node:http';
import { sleep } from '../http-util.ts';

/** Definitions the stand-in dictionary knows, by lower-case headword. */
const ENTRIES: Record<string, string> = {
  harbour: [
    'harbour (noun)',
    '  1. A sheltered stretch of water where ships and boats can moor.',
    '  2. A place of safety or shelter.',
    '',
    'harbour (verb)',
    '  To keep a thought or feeling in mind for a long time.',
  ].join('\n'),
  lantern: ['lantern (noun)', '  A lamp with a case that protects its flame, often carried by a handle.'].join('\n'),
  keeper: ['keeper (noun)', '  1. A person who looks after something.', '  2. The person in charge of a lighthouse.'].join('\n'),
};

/** How long the service waits before each further piece of its answer. */
export const DICTIONARY_CHUNK_DELAY_MS = 250;

/** The answer for a query: its entry, or a line saying there is none. */
export function dictionaryText(query: string): string {
  return ENTRIES[query.trim().toLowerCase()] ?? `No entry for “${query.trim()}”.`;
}

/**
 * Answers a look-up as plain text sent in pieces, a few lines at a time with a pause between
 * them, the way a generated definition arrives.
 */
export async function sendDictionary(url: URL, res: http.ServerResponse): Promise<void> {
  const query = url.searchParams.get('text');
  if (query === null || query.trim() === '') {
    const text = JSON.stringify({ error: 'the query parameter text is required' });
    res.writeHead(400, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
    res.end(text);
    return;
  }
  const lines = dictionaryText(query).split('\n');
  const pieces: string[] = [];
  for (let i = 0; i < lines.length; i += 2) pieces.push(lines.slice(i, i + 2).join('\n') + (i + 2 < lines.length ? '\n' : ''));
  res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
  for (const [i, piece] of pieces.entries()) {
    if (res.destroyed) return;
    if (i > 0) await sleep(DICTIONARY_CHUNK_DELAY_MS);
    res.write(piece);
  }
  res.end();
}
