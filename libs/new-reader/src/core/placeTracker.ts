import type { ViewState } from '@quillmere/data';
import type { ReadStatEvent } from './readStats';

export const VIEW_STATE_SAVE_DELAY_MS = 300;
export const ZOOM_APPLY_DELAY_MS = 300;
export const DEFAULT_MIN_TIME_ON_PAGE_SEC = 5;

export interface PlaceTrackerDeps {
  /** Saves a change of the "ViewState" realm; the caller merges it into the whole state. */
  saveViewState(change: Partial<ViewState>): void;
  /** Sends a completed statistic; called at most once per waiting statistic. */
  sendReadStat(event: ReadStatEvent, timeClosed: Date): void;
  /** Applies a zoom once a gesture has settled. */
  applyScale(scale: number): void;
  /** The page index from 0 on which an EPUB location falls (the EPUB viewer knows the page starts). */
  epubPageIndex(cfi: string | undefined, rendition: unknown): number;
  isPdf(): boolean;
  minTimeOnPageSec?: number;
}

/**
 * The page number of a PDF place, and the text stored for it. A place that is no number, or a
 * number below 1, is page 1: storing page 0 would reopen the book on a page that does not exist.
 */
export function pdfPlace(location: string): { location: string; page: number } {
  const page = Number(location);
  if (location.trim() === '' || !Number.isFinite(page) || page < 1) return { location: '1', page: 1 };
  return { location, page };
}

/**
 * The reading place's side effects: a debounced view-state save, and the read statistic that
 * becomes due only after the reader has stayed on a page for the minimum time. Both timers
 * restart on every change of place, so a burst of page turns saves once and counts at most the
 * page before the burst.
 */
export class PlaceTracker {
  private saveTimer: ReturnType<typeof setTimeout> | undefined;
  private readTimer: ReturnType<typeof setTimeout> | undefined;
  private zoomTimer: ReturnType<typeof setTimeout> | undefined;
  private waiting: ReadStatEvent | undefined;

  constructor(private readonly deps: PlaceTrackerDeps) {}

  /** Records a change of place and answers the place to keep in the context. */
  setLocation(location: string, rendition?: unknown, endLocation?: string): string {
    const due = this.waiting;
    if (due) {
      // Cleared before sending so that a re-entrant change of place cannot send it twice.
      this.waiting = undefined;
      this.deps.sendReadStat(due, new Date());
    }

    const isEpub = rendition !== undefined && rendition !== null;
    const range = isEpub
      ? {
          start: this.deps.epubPageIndex(location, rendition),
          end: this.deps.epubPageIndex(endLocation ?? location, rendition),
        }
      : (() => {
          const { page } = pdfPlace(location);
          return { start: page, end: page };
        })();

    clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => {
      this.saveTimer = undefined;
      this.deps.saveViewState({
        location: isEpub ? location : pdfPlace(location).location,
        pageNumberStart: range.start,
        pageNumberEnd: range.end,
      });
    }, VIEW_STATE_SAVE_DELAY_MS);

    clearTimeout(this.readTimer);
    const minSec = this.deps.minTimeOnPageSec ?? DEFAULT_MIN_TIME_ON_PAGE_SEC;
    this.readTimer = setTimeout(() => {
      this.readTimer = undefined;
      this.waiting = { type: 'pageOpened', pageStart: range.start, pageEnd: range.end, timeOpened: new Date() };
    }, minSec * 1000);

    return isEpub ? String(range.start) : location;
  }

  /** A zoom gesture's intermediate value; applied and saved once it stops changing. */
  setTemporaryScale(scale: number): void {
    clearTimeout(this.zoomTimer);
    this.zoomTimer = setTimeout(() => {
      this.zoomTimer = undefined;
      if (!this.deps.isPdf()) return;
      this.deps.saveViewState({ scale });
      this.deps.applyScale(scale);
    }, ZOOM_APPLY_DELAY_MS);
  }

  /** Drops the pending save and the waiting statistic: the page on screen at close sends nothing. */
  dispose(): void {
    clearTimeout(this.saveTimer);
    clearTimeout(this.readTimer);
    clearTimeout(this.zoomTimer);
    this.waiting = undefined;
  }
}
