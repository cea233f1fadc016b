import { describe, expect, it } from 'vitest';
import type { AnswerAnnotation } from '../model';
import { annotationHolding, applyAnnotationChange, highlightSegments, isRangeInside, newAnnotationId, nextMarkerNumber, type AnnotationChange } from './annotationRanges';

const mark = (id: string, markerNumber: number, startOffset: number, endOffset: number, extra: Partial<AnswerAnnotation> = {}): AnswerAnnotation => ({
  id,
  markerNumber,
  startOffset,
  endOffset,
  text: '',
  note: '',
  color: 'yellow',
  ...extra,
});

const drawn = (length: number, annotations: AnswerAnnotation[]) =>
  highlightSegments(length, annotations).map((segment) => `${segment.start}-${segment.end}:${segment.annotation?.id ?? '·'}${segment.first ? '*' : ''}`);

describe('highlighted stretches of a text answer', () => {
  it.each<[string, AnswerAnnotation[], string[]]>([
    ['none', [], ['0-10:·']],
    ['one inside', [mark('a', 1, 2, 5)], ['0-2:·', '2-5:a*', '5-10:·']],
    ['the earlier marker keeps the shared part', [mark('late', 2, 3, 8), mark('early', 1, 0, 5)], ['0-5:early*', '5-8:late*', '8-10:·']],
    ['a later one around an earlier one shows on both sides', [mark('outer', 2, 1, 9), mark('inner', 1, 4, 6)], ['0-1:·', '1-4:outer*', '4-6:inner*', '6-9:outer', '9-10:·']],
    ['a later one inside an earlier one is hidden', [mark('outer', 1, 1, 9), mark('inner', 2, 4, 6)], ['0-1:·', '1-9:outer*', '9-10:·']],
    ['touching ranges stay apart', [mark('a', 1, 0, 5), mark('b', 2, 5, 10)], ['0-5:a*', '5-10:b*']],
    [
      'ranges outside the text, empty ones and blank or file marks are not drawn',
      [mark('past', 1, 8, 12), mark('empty', 2, 3, 3), mark('blank', 3, 0, 4, { annotationType: 'blank' }), mark('file', 4, 0, 4, { targetType: 'file' })],
      ['0-10:·'],
    ],
  ])('%s', (_name, annotations, expected) => {
    expect(drawn(10, annotations)).toEqual(expected);
  });

  it('draws nothing for an empty answer', () => {
    expect(highlightSegments(0, [mark('a', 1, 0, 1)])).toEqual([]);
  });
});

describe('making and finding annotations', () => {
  it('opens the annotation a selection lies inside, the lowest marker first', () => {
    const annotations = [mark('wide', 2, 0, 10), mark('narrow', 1, 2, 6)];
    expect(annotationHolding(annotations, 3, 5, 20)?.id).toBe('narrow');
    expect(annotationHolding(annotations, 5, 8, 20)?.id).toBe('wide');
    expect(annotationHolding(annotations, 8, 12, 20)).toBeUndefined();
  });

  it.each([
    [0, 3, true],
    [2, 2, false],
    [-1, 2, false],
    [3, 11, false],
    [1.5, 3, false],
  ])('a selection %d..%d of a 10-character answer is accepted: %s', (start, end, ok) => {
    expect(isRangeInside(start, end, 10)).toBe(ok);
  });

  it('numbers markers one above the highest and names them by time and nine random characters', () => {
    expect(nextMarkerNumber(undefined)).toBe(1);
    expect(nextMarkerNumber([mark('a', 3, 0, 1), mark('b', 1, 0, 1)])).toBe(4);
    const draws = [0.99, 0, 0.5];
    let call = 0;
    expect(newAnnotationId(1700000000000, () => draws[call++ % 3])).toBe('annotation_1700000000000_z0iz0iz0i');
  });
});

describe('a marker’s change to the annotations', () => {
  const stored = [mark('a', 1, 0, 2), mark('b', 2, 3, 5)];
  it.each<[string, AnswerAnnotation[] | null, AnnotationChange, string[]]>([
    ['a new one joins the list', stored, { save: mark('c', 3, 6, 8) }, ['a:1', 'b:2', 'c:3']],
    ['a changed one keeps its place', stored, { save: mark('a', 1, 0, 2, { color: 'red' }) }, ['a:1:red', 'b:2']],
    ['a removed one goes', stored, { remove: 'a' }, ['b:2']],
    ['the first on an answer with none', null, { save: mark('c', 1, 0, 1) }, ['c:1']],
    // Another marker took number 2 while this one was writing: the new one takes the next free number.
    ['a number taken meanwhile moves up', stored, { save: mark('c', 2, 6, 8) }, ['a:1', 'b:2', 'c:3']],
  ])('%s', (_name, annotations, change, expected) => {
    expect(applyAnnotationChange(annotations, change).map((entry) => [entry.id, entry.markerNumber, entry.color === 'yellow' ? '' : entry.color].filter(Boolean).join(':'))).toEqual(expected);
  });
});
