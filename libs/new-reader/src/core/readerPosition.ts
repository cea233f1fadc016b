export const ARRIVAL_TIMEOUT_MS = 5000;
export const SETTLE_MS = 800;

/** The router state flag that marks an address rewritten by the mirror. */
export const READER_POSITION_FLAG = 'readerPosition';

export function isReaderPositionWrite(state: unknown): boolean {
  return typeof state === 'object' && state !== null && (state as Record<string, unknown>)[READER_POSITION_FLAG] === true;
}

/**
 * The place as the address carries it. An EPUB's place in the reader is a page index from 0,
 * while a page number in the address counts from 1 (the way a numeric `p` is read on opening),
 * so reopening the address lands on the page that was read.
 */
export function addressPlace(type: string | undefined, place: string | undefined): string | undefined {
  if (type === 'EPUB' && place !== undefined && /^\d+$/.test(place)) return String(Number(place) + 1);
  return place;
}

export interface ReaderPositionDeps {
  /** Replaces the address's `p`; `dropNoteAndComment` also removes `note` and `comment`. */
  writeAddress(p: string, options: { dropNoteAndComment: boolean }): void;
  /** Asks the viewer to travel to `p`. */
  requestLocation(p: string): void;
}

/**
 * Keeps the address's `p` on the place being read, for one book. While the reader travels to
 * the place it was opened at, the address is left alone so that a slow opening does not
 * overwrite the link; once it has arrived, the address follows the place after it settles.
 */
export class ReaderPositionTracker {
  private arrived = false;
  private target: string | undefined;
  private startPlace: string | undefined;
  private lastPlace: string | undefined;
  private reported = false;
  private arrivalTimer: ReturnType<typeof setTimeout> | undefined;
  private settleTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private p: string | undefined,
    initialPlace: string | undefined,
    private readonly deps: ReaderPositionDeps,
  ) {
    this.target = p;
    this.startPlace = initialPlace;
    this.lastPlace = initialPlace;
  }

  /** The reader reports its place (every change of the context's place). */
  place(place: string | undefined): void {
    if (place === undefined || place === '') return;
    this.lastPlace = place;
    if (!this.arrived) {
      const reached = this.target !== undefined ? place === this.target : place !== this.startPlace;
      if (reached) {
        this.markArrived();
      } else if (!this.reported) {
        // Counted from the first report, not from mounting: a long download must not use it up.
        this.arrivalTimer = setTimeout(() => this.markArrived(), ARRIVAL_TIMEOUT_MS);
      }
      this.reported = true;
      if (!this.arrived) return;
    }
    this.scheduleMirror();
  }

  /** The address's query changed by something other than the mirror's own replace. */
  addressChanged(p: string | undefined): void {
    this.p = p;
    if (p === undefined || p === this.lastPlace) return;
    clearTimeout(this.settleTimer);
    this.arrived = false;
    this.target = p;
    clearTimeout(this.arrivalTimer);
    this.arrivalTimer = setTimeout(() => this.markArrived(), ARRIVAL_TIMEOUT_MS);
    this.deps.requestLocation(p);
  }

  dispose(): void {
    clearTimeout(this.arrivalTimer);
    clearTimeout(this.settleTimer);
  }

  private markArrived(): void {
    clearTimeout(this.arrivalTimer);
    this.arrivalTimer = undefined;
    if (this.arrived) return;
    this.arrived = true;
    this.scheduleMirror();
  }

  private scheduleMirror(): void {
    clearTimeout(this.settleTimer);
    const place = this.lastPlace;
    if (place === undefined || place === this.p) return;
    this.settleTimer = setTimeout(() => {
      this.settleTimer = undefined;
      // A note link without `p` keeps its note on the first write, which only records its page.
      const dropNoteAndComment = this.p !== undefined;
      this.p = place;
      this.deps.writeAddress(place, { dropNoteAndComment });
    }, SETTLE_MS);
  }
}
