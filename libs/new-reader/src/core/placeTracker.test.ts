import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PlaceTracker, pdfPlace, type PlaceTrackerDeps } from './placeTracker';

function makeTracker(overrides: Partial<PlaceTrackerDeps> = {}) {
  const deps = {
    saveViewState: vi.fn(),
    sendReadStat: vi.fn(),
    applyScale: vi.fn(),
    epubPageIndex: vi.fn((cfi: string | undefined) => Number(cfi?.match(/page(\d+)/)?.[1] ?? 0)),
    isPdf: vi.fn(() => true),
  };
  Object.assign(deps, overrides);
  return { tracker: new PlaceTracker(deps), deps };
}

describe('PlaceTracker', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
  });
  afterEach(() => vi.useRealTimers());

  it('saves the view state once, for the last page, after 300 ms of quiet', () => {
    const { tracker, deps } = makeTracker();
    for (let page = 1; page <= 10; page++) {
      tracker.setLocation(String(page));
      vi.advanceTimersByTime(25);
    }
    expect(deps.saveViewState).not.toHaveBeenCalled();
    vi.advanceTimersByTime(300);
    expect(deps.saveViewState).toHaveBeenCalledTimes(1);
    expect(deps.saveViewState).toHaveBeenCalledWith({ location: '10', pageNumberStart: 10, pageNumberEnd: 10 });
  });

  it.each([
    ['not a number', 'abc'],
    ['empty', ''],
    ['zero', '0'],
    ['negative', '-4'],
  ])('stores a PDF place that is %s as page 1', (_name, place) => {
    const { tracker, deps } = makeTracker();
    tracker.setLocation(place);
    vi.advanceTimersByTime(300);
    expect(deps.saveViewState).toHaveBeenCalledWith({ location: '1', pageNumberStart: 1, pageNumberEnd: 1 });
    expect(pdfPlace(place)).toEqual({ location: '1', page: 1 });
  });

  it('sends no statistic for a page left after 4 seconds', () => {
    const { tracker, deps } = makeTracker();
    tracker.setLocation('3');
    vi.advanceTimersByTime(4000);
    tracker.setLocation('4');
    expect(deps.sendReadStat).not.toHaveBeenCalled();
  });

  it('sends one statistic for a page left after 6 seconds, opened 5 seconds after the arrival', () => {
    const { tracker, deps } = makeTracker();
    const arrival = Date.now();
    tracker.setLocation('3');
    vi.advanceTimersByTime(6000);
    expect(deps.sendReadStat).not.toHaveBeenCalled();
    tracker.setLocation('4');
    tracker.setLocation('5');
    expect(deps.sendReadStat).toHaveBeenCalledTimes(1);
    const [event, closed] = deps.sendReadStat.mock.calls[0];
    expect(event).toMatchObject({ type: 'pageOpened', pageStart: 3, pageEnd: 3 });
    expect(event.timeOpened.getTime() - arrival).toBe(5000);
    expect(closed.getTime() - arrival).toBe(6000);
  });

  it('uses the configured minimum time on a page', () => {
    const { tracker, deps } = makeTracker({ minTimeOnPageSec: 2 });
    tracker.setLocation('7');
    vi.advanceTimersByTime(2000);
    tracker.setLocation('8');
    expect(deps.sendReadStat).toHaveBeenCalledTimes(1);
  });

  it('keeps the EPUB page index in the context and the range of the visible places in the statistic', () => {
    const { tracker, deps } = makeTracker();
    const rendition = {};
    expect(tracker.setLocation('epubcfi(page4)', rendition, 'epubcfi(page6)')).toBe('4');
    vi.advanceTimersByTime(5000);
    tracker.setLocation('epubcfi(page7)', rendition, 'epubcfi(page7)');
    expect(deps.saveViewState).toHaveBeenCalledWith({ location: 'epubcfi(page4)', pageNumberStart: 4, pageNumberEnd: 6 });
    expect(deps.sendReadStat.mock.calls[0][0]).toMatchObject({ pageStart: 4, pageEnd: 6 });
  });

  it('loses the pending save and the waiting statistic when disposed', () => {
    const { tracker, deps } = makeTracker();
    tracker.setLocation('2');
    vi.advanceTimersByTime(5000);
    tracker.setLocation('3');
    tracker.dispose();
    vi.advanceTimersByTime(10000);
    expect(deps.saveViewState).toHaveBeenCalledTimes(1);
    expect(deps.sendReadStat).toHaveBeenCalledTimes(1);
  });

  it('applies and saves a zoom 300 ms after it last changed, only for a PDF', () => {
    const { tracker, deps } = makeTracker();
    tracker.setTemporaryScale(1.2);
    vi.advanceTimersByTime(200);
    tracker.setTemporaryScale(1.5);
    vi.advanceTimersByTime(299);
    expect(deps.applyScale).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(deps.applyScale).toHaveBeenCalledWith(1.5);
    expect(deps.saveViewState).toHaveBeenCalledWith({ scale: 1.5 });

    const epub = makeTracker({ isPdf: () => false });
    epub.tracker.setTemporaryScale(2);
    vi.advanceTimersByTime(300);
    expect(epub.deps.applyScale).not.toHaveBeenCalled();
  });
});
