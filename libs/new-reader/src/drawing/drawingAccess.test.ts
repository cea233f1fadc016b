import { describe, expect, it } from 'vitest';
import { canAddResource, drawOffered } from './drawingAccess';

const pdf = { permissions: undefined, isPdf: true, annotationVersion: '3' };

describe('drawOffered', () => {
  it.each([
    ['a PDF in the current format for a user without a list', {}, true],
    ['only rich notes allowed', { permissions: ['HTML_LEX'] }, true],
    ['none of the drawing modules', { permissions: ['WebReader', 'TTS'] }, false],
    ['an older reading state', { annotationVersion: '2' }, false],
    ['no reading state', { annotationVersion: undefined }, false],
    ['an EPUB', { isPdf: false }, false],
    ['while reader view is open', { readerViewOpen: true }, false],
  ])('%s → %s', (_name, change, offered) => expect(drawOffered({ ...pdf, readerViewOpen: false, ...change })).toBe(offered));
});

describe('canAddResource', () => {
  it.each([
    ['a teacher on a PDF in the current format', {}, true],
    ['a teacher whose list lacks Media', { permissions: ['Drawing'] }, false],
    ['a student', { isTeacher: false }, false],
    ['an older reading state', { annotationVersion: '2' }, false],
  ])('%s → %s', (_name, change, allowed) => expect(canAddResource({ ...pdf, isTeacher: true, ...change })).toBe(allowed));
});
