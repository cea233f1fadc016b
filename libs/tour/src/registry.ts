import type { Tour, TourEntry, TourPiece } from './types';

// Registered in order; a second registration of an id is kept so that the check can report it.
const pieces: TourPiece[] = [];
const tours: Tour[] = [];

export function registerTourPieces(list: readonly TourPiece[]): void {
  pieces.push(...list);
}

export function registerTours(list: readonly Tour[]): void {
  tours.push(...list);
}

export const getTourPiece = (id: string) => pieces.find((piece) => piece.id === id);
export const getTour = (id: string) => tours.find((tour) => tour.id === id);
export const allTourPieces = (): readonly TourPiece[] => [...new Map(pieces.map((piece) => [piece.id, piece])).values()];
export const allTours = (): readonly Tour[] => [...new Map(tours.map((tour) => [tour.id, tour])).values()];

/** Empties the registry (tests, and a frame registering again after a hot reload). */
export function clearTourRegistry(): void {
  pieces.length = 0;
  tours.length = 0;
}

export const entryPieceId = (entry: TourEntry) => (typeof entry === 'string' ? entry : entry.piece);

/** The problems of the registered pieces and tours, as texts; none when everything fits. */
export function checkTourRegistry(): string[] {
  const problems: string[] = [];
  const seenPieces = new Set<string>();
  for (const piece of pieces) {
    if (seenPieces.has(piece.id)) problems.push(`piece ${piece.id}: id used twice`);
    seenPieces.add(piece.id);
    if (!piece.steps.length) problems.push(`piece ${piece.id}: no steps`);
    const steps = new Set<string>();
    for (const step of piece.steps) {
      if (steps.has(step.id)) problems.push(`piece ${piece.id}: step ${step.id} used twice`);
      steps.add(step.id);
    }
  }
  const seenTours = new Set<string>();
  const checkEntries = (tour: Tour, entries: readonly TourEntry[]) => {
    for (const entry of entries) {
      const id = entryPieceId(entry);
      const piece = getTourPiece(id);
      if (!piece) {
        problems.push(`tour ${tour.id}: no piece ${id}`);
        continue;
      }
      if (typeof entry === 'string') continue;
      const named = new Set([...(entry.steps ?? []), ...Object.keys(entry.detours ?? {})]);
      for (const step of named) {
        if (!piece.steps.some((s) => s.id === step)) problems.push(`tour ${tour.id}: piece ${id} has no step ${step}`);
      }
      for (const detour of Object.values(entry.detours ?? {})) checkEntries(tour, detour.pieces);
    }
  };
  for (const tour of tours) {
    if (seenTours.has(tour.id)) problems.push(`tour ${tour.id}: id used twice`);
    seenTours.add(tour.id);
    if (seenPieces.has(tour.id)) problems.push(`tour ${tour.id}: same id as a piece`);
    checkEntries(tour, tour.pieces);
  }
  return problems;
}
