import { addedRun } from './text/runs';
import type { LaidBlock } from './text/layout';

/** The reader's own text, kept for the browser session, per user. */
export interface OwnTextRecord {
  text: string;
  /** The language the reader chose for it. */
  lang?: string;
}

export const OWN_TEXT_PREFIX = 'qm-own-text.';
/** Where own text was kept before it was kept per user; removed on every read. */
export const OLD_OWN_TEXT_KEY = 'qm-own-text';

export const ownTextKey = (userId: string | undefined) => `${OWN_TEXT_PREFIX}${userId ?? 'signed-out'}`;

type StorageLike = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

const sessionStore = (): StorageLike | undefined => {
  try {
    return globalThis.sessionStorage;
  } catch {
    return undefined;
  }
};

/** The user's own text. The older shared key is removed first, so text kept under it never shows to the next person. */
export function readOwnText(userId: string | undefined, storage: StorageLike | undefined = sessionStore()): OwnTextRecord {
  try {
    storage?.removeItem(OLD_OWN_TEXT_KEY);
    const stored = JSON.parse(storage?.getItem(ownTextKey(userId)) ?? 'null') as Partial<OwnTextRecord> | null;
    const text = typeof stored?.text === 'string' ? stored.text : '';
    return typeof stored?.lang === 'string' && stored.lang !== '' ? { text, lang: stored.lang } : { text };
  } catch {
    return { text: '' };
  }
}

export function writeOwnText(userId: string | undefined, record: OwnTextRecord, storage: StorageLike | undefined = sessionStore()): void {
  try {
    storage?.setItem(ownTextKey(userId), JSON.stringify(record));
  } catch {
    // Kept for this visit only.
  }
}

/** The own text's paragraphs: split at blank lines, white space collapsed, each an item on page 1. */
export function ownTextParagraphs(text: string): LaidBlock[] {
  return text
    .replace(/\r\n?/g, '\n')
    .split(/\n\s*\n/)
    .map((paragraph) => paragraph.replace(/\s+/g, ' ').trim())
    .filter((paragraph) => paragraph !== '')
    .map((paragraph, index) => ({ kind: 'paragraph', key: `text-${index}`, parts: [{ page: 1, runs: [addedRun(paragraph)], join: 'space' }] }));
}
