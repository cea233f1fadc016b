import { describe, expect, it } from 'vitest';
import { bandAround, chooseLine, probeHeights } from './lineFocus';

describe('the band over a line', () => {
  it.each([
    ['a body character: a body line high, centred on it', { top: 100, height: 20 }, 30, 1.5, { top: 95, height: 30 }],
    ['a heading character: its own height times the spacing', { top: 100, height: 40 }, 30, 1.5, { top: 90, height: 60 }],
    ['a small character still gets a whole body line', { top: 100, height: 10 }, 30, 1.5, { top: 90, height: 30 }],
  ])('%s', (_, char, bodyLine, spacing, band) => {
    expect(bandAround(char, bodyLine, spacing)).toEqual(band);
  });
});

describe('the heights probed for a line', () => {
  it('starts at the spot and steps out half a line each way', () => {
    expect(probeHeights(100, 20, { top: 0, bottom: 500 })).toEqual([100, 90, 110, 80, 120, 70, 130, 60, 140]);
  });

  it('leaves out heights outside what is visible', () => {
    expect(probeHeights(15, 20, { top: 0, bottom: 30 })).toEqual([15, 5, 25]);
  });
});

describe('the line chosen', () => {
  const line = (middle: number) => ({ middle });
  it.each([
    ['the nearest to the spot', [line(80), line(104), line(130)], undefined, 104],
    ['the current line while another is nearer by less than 0.2 lines', [line(100), line(120)], line(103), 103],
    ['the current line at exactly 0.2 lines further', [line(100)], line(104), 104],
    ['the nearer line once the current is further by more than 0.2 lines', [line(100)], line(105), 100],
    ['the current line when nothing is found', [], line(130), 130],
  ])('%s', (_, found, current, middle) => {
    expect(chooseLine(found, 100, 20, current)?.middle).toBe(middle);
  });

  it('is none with no line found and none held', () => {
    expect(chooseLine([], 100, 20)).toBeUndefined();
  });
});
