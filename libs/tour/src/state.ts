import type { TourOfferAnswer, TourPiece, TourPieceRecord, TourState } from './types';

export const TOUR_STATE_REALM = 'TourState';
export const tourStorageKey = (userId: string) => `quillmere.tours.${userId}`;
export const NOT_NOW_KEY = 'quillmere.tours.notNow';

const MAX_DATE_TEXT = 40;

/** A map without a prototype, so that a piece id such as "__proto__" is only an id. */
export function emptyPieces(): Record<string, TourPieceRecord> {
  return Object.create(null) as Record<string, TourPieceRecord>;
}

export function emptyTourState(): TourState {
  return { pieces: emptyPieces() };
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const isDateText = (value: unknown): value is string => typeof value === 'string' && value.length <= MAX_DATE_TEXT;

/** Reads a stored or synced state; anything malformed is dropped, never thrown. */
export function parseTourState(value: unknown): TourState | undefined {
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return undefined;
    }
  }
  if (!isObject(value) || !isObject(value.pieces)) return undefined;
  const pieces = emptyPieces();
  for (const id of Object.keys(value.pieces)) {
    const record = value.pieces[id];
    if (!isObject(record) || typeof record.version !== 'number' || !Number.isFinite(record.version)) continue;
    if (record.finished !== undefined && !isDateText(record.finished)) continue;
    if (record.dismissed !== undefined && !isDateText(record.dismissed)) continue;
    const kept: TourPieceRecord = { version: record.version };
    if (record.finished !== undefined) kept.finished = record.finished as string;
    if (record.dismissed !== undefined) kept.dismissed = record.dismissed as string;
    pieces[id] = kept;
  }
  const state: TourState = { pieces };
  const offer = value.offer;
  if (isObject(offer) && (offer.answer === 'started' || offer.answer === 'never') && isDateText(offer.at)) {
    state.offer = { answer: offer.answer, at: offer.at };
  }
  return state;
}

const latest = (record: TourPieceRecord) => {
  const { finished = '', dismissed = '' } = record;
  return finished > dismissed ? finished : dismissed;
};

/** For each piece the record with the later date wins, ties keeping `a`'s; the later offer wins. */
export function mergeTourStates(a: TourState, b: TourState): TourState {
  const pieces = emptyPieces();
  for (const id of Object.keys(a.pieces)) pieces[id] = a.pieces[id];
  for (const id of Object.keys(b.pieces)) {
    const held = pieces[id];
    if (!held || latest(b.pieces[id]) > latest(held)) pieces[id] = b.pieces[id];
  }
  const merged: TourState = { pieces };
  const offer = pickOffer(a.offer, b.offer);
  if (offer) merged.offer = offer;
  return merged;
}

function pickOffer(a?: TourOfferAnswer, b?: TourOfferAnswer) {
  if (!a) return b;
  if (!b) return a;
  return b.at > a.at ? b : a;
}

export function hasSeenPiece(state: TourState, piece: Pick<TourPiece, 'id' | 'version'>): boolean {
  const record = Object.prototype.hasOwnProperty.call(state.pieces, piece.id) ? state.pieces[piece.id] : undefined;
  return !!record && record.version >= piece.version && !!(record.finished || record.dismissed);
}

/**
 * Records that a piece was finished or dismissed now. Dismissing a piece already finished at its
 * version changes nothing: a replay closed early stays finished.
 */
export function markPiece(state: TourState, piece: Pick<TourPiece, 'id' | 'version'>, how: 'finished' | 'dismissed', now: Date): TourState {
  const held = Object.prototype.hasOwnProperty.call(state.pieces, piece.id) ? state.pieces[piece.id] : undefined;
  if (how === 'dismissed' && held?.finished && held.version >= piece.version) return state;
  const pieces = emptyPieces();
  for (const id of Object.keys(state.pieces)) pieces[id] = state.pieces[id];
  pieces[piece.id] = { version: piece.version, [how]: now.toISOString() };
  return { ...state, pieces };
}

/** Plain JSON of a state, with keys in a steady order, for storing and comparing. */
export function tourStateText(state: TourState): string {
  const pieces: Record<string, TourPieceRecord> = {};
  for (const id of Object.keys(state.pieces).sort()) {
    const { version, finished, dismissed } = state.pieces[id];
    Object.defineProperty(pieces, id, { value: { version, finished, dismissed }, enumerable: true });
  }
  return JSON.stringify(state.offer ? { pieces, offer: { answer: state.offer.answer, at: state.offer.at } } : { pieces });
}

export function sameTourState(a: TourState | undefined, b: TourState | undefined): boolean {
  if (!a || !b) return a === b;
  return tourStateText(a) === tourStateText(b);
}

function storage(kind: 'local' | 'session'): Storage | undefined {
  try {
    return kind === 'local' ? globalThis.localStorage : globalThis.sessionStorage;
  } catch {
    return undefined;
  }
}

export function readLocalTourState(userId: string): TourState | undefined {
  try {
    return parseTourState(storage('local')?.getItem(tourStorageKey(userId)) ?? undefined);
  } catch {
    return undefined;
  }
}

export function writeLocalTourState(userId: string, state: TourState): void {
  try {
    storage('local')?.setItem(tourStorageKey(userId), tourStateText(state));
  } catch {
    // The synced copy keeps the state.
  }
}

export function readNotNow(): boolean {
  try {
    return storage('session')?.getItem(NOT_NOW_KEY) === '1';
  } catch {
    return false;
  }
}

export function writeNotNow(): void {
  try {
    storage('session')?.setItem(NOT_NOW_KEY, '1');
  } catch {
    // Not now then lasts only while the page is open.
  }
}
