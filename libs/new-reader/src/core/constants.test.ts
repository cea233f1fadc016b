import { describe, expect, it } from 'vitest';
import { canEditAnnotation, getType, round } from './constants';
import { loadingStage } from './loadingStage';

describe('getType', () => {
  it.each([
    ['https://h/b.epub?sig=1.pdf', 'EPUB'],
    ['https://h/file.pdf?x=1', 'PDF'],
    ['https://h/cover.JPEG', 'IMAGE'],
    ['https://h/media/tone.wav', 'PLAYER'],
    ['https://h/page.html', 'UNKNOWN'],
    [undefined, 'UNKNOWN'],
  ])('%s is %s', (url, type) => expect(getType(url)).toBe(type));
});

describe('canEditAnnotation', () => {
  it.each([
    [{ id: 'u1', role: 'Student' }, { author: 'u1' }, true],
    [{ id: 'u2', role: 'Student' }, { author: 'u1' }, false],
    [{ id: 'u2', role: 'Teacher' }, { author: 'u1' }, true],
    [{ role: 'Teacher' }, { author: 'u1' }, false],
    [{ id: 'u1', role: 'Teacher' }, undefined, false],
  ])('user %o on %o is %s', (user, annotation, expected) => {
    expect(canEditAnnotation(user, annotation as never)).toBe(expected);
  });
});

describe('loadingStage', () => {
  it.each([
    [undefined, 'Opening your book…', undefined],
    [0, 'Opening your book…', undefined],
    [-3, 'Opening your book…', undefined],
    [42.6, 'Downloading…', 43],
    [100, 'Getting the pages ready…', undefined],
    [120, 'Getting the pages ready…', undefined],
  ])('progress %s reads %s', (progress, text, percent) => {
    expect(loadingStage(progress)).toEqual(percent === undefined ? { text } : { text, percent });
  });
});

it('round keeps four decimals', () => {
  expect(round(1.234567)).toBe(1.2346);
});
