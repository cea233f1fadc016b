import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { addressPlace, ReaderPositionTracker, isReaderPositionWrite } from './readerPosition';

function make(p: string | undefined, initialPlace: string | undefined) {
  const deps = { writeAddress: vi.fn(), requestLocation: vi.fn() };
  return { tracker: new ReaderPositionTracker(p, initialPlace, deps), deps };
}

describe('ReaderPositionTracker', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('leaves the address alone while travelling to p, then mirrors the settled place', () => {
    const { tracker, deps } = make('12', undefined);
    tracker.place('1');
    vi.advanceTimersByTime(1000);
    expect(deps.writeAddress).not.toHaveBeenCalled();
    tracker.place('12');
    tracker.place('13');
    vi.advanceTimersByTime(799);
    expect(deps.writeAddress).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(deps.writeAddress).toHaveBeenCalledWith('13', { dropNoteAndComment: true });
  });

  it('counts as arrived 5 seconds after the first reported place when p does not exist', () => {
    const { tracker, deps } = make('999', undefined);
    vi.advanceTimersByTime(20000);
    tracker.place('1');
    vi.advanceTimersByTime(4999);
    expect(deps.writeAddress).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1 + 800);
    expect(deps.writeAddress).toHaveBeenCalledWith('1', { dropNoteAndComment: true });
  });

  it('keeps note and comment on the first write of a note link without p', () => {
    const { tracker, deps } = make(undefined, undefined);
    tracker.place('5');
    vi.advanceTimersByTime(800);
    expect(deps.writeAddress).toHaveBeenLastCalledWith('5', { dropNoteAndComment: false });
    tracker.place('6');
    vi.advanceTimersByTime(800);
    expect(deps.writeAddress).toHaveBeenLastCalledWith('6', { dropNoteAndComment: true });
  });

  it('follows an address changed from outside and travels there', () => {
    const { tracker, deps } = make('3', undefined);
    tracker.place('3');
    tracker.addressChanged('8');
    expect(deps.requestLocation).toHaveBeenCalledWith('8');
    tracker.place('4');
    vi.advanceTimersByTime(900);
    expect(deps.writeAddress).not.toHaveBeenCalled();
    tracker.place('8');
    vi.advanceTimersByTime(900);
    expect(deps.writeAddress).not.toHaveBeenCalled();
  });

  it('recognises the mirror write by its router state flag', () => {
    expect(isReaderPositionWrite({ readerPosition: true })).toBe(true);
    expect(isReaderPositionWrite(null)).toBe(false);
    expect(isReaderPositionWrite({ readerPosition: 'yes' })).toBe(false);
  });
});

describe('the place as the address carries it', () => {
  it.each([
    ['an EPUB page index from 0 is written as its page number', 'EPUB', '11', '12'],
    ['the first EPUB page', 'EPUB', '0', '1'],
    ['an EPUB place that is no index stays as it is', 'EPUB', 'epubcfi(/6/4!/4/2/1:0)', 'epubcfi(/6/4!/4/2/1:0)'],
    ['a PDF page is its page number already', 'PDF', '11', '11'],
    ['no place yet', 'EPUB', undefined, undefined],
  ])('%s', (_, type, place, expected) => {
    expect(addressPlace(type, place)).toBe(expected);
  });
});
