import { describe, expect, it } from 'vitest';
import { filterAnnoByOptions, isAnnotationShared, type FilteredAnnotation } from './filterAnnoByOptions';

const TYPES = '|Path|Rectangle|OverlayText|Circle|HTML|Media|Image|Text';
const mine: FilteredAnnotation = { type: 'Text', author: 'me' };
const theirs: FilteredAnnotation = { type: 'Text', author: 'them' };
const publisher: FilteredAnnotation = { type: 'Path', author: 'pub', options: { type: 'Publisher', status: 'Published' } };
const draft: FilteredAnnotation = { type: 'Path', author: 'pub', options: { type: 'Publisher', status: 'Draft' } };

describe('filterAnnoByOptions', () => {
  it.each<[string, FilteredAnnotation, string | undefined, string[] | undefined, boolean]>([
    ['a published publisher annotation shows under No Annotations', publisher, 'No Annotations', [], true],
    ['a draft one does not', draft, 'No Annotations', [], false],
    ['All Annotations shows everyone, whatever the list', theirs, `All Annotations${TYPES}`, ['me'], true],
    ['Filtering shows the listed author', mine, `Filtering Annotations${TYPES}`, ['me'], true],
    ['Filtering hides an author not listed', theirs, `Filtering Annotations${TYPES}`, ['me'], false],
    ['Filtering without an author list hides a typed annotation', mine, `Filtering Annotations${TYPES}`, undefined, false],
    ['Filtering hides a type it does not name', { type: 'Path', author: 'me' }, 'Filtering Annotations|Text', ['me'], false],
    ['"|Text" is not found inside "|OverlayText"', mine, 'Filtering Annotations|OverlayText', ['me'], false],
    ['No Annotations hides the user too', mine, 'No Annotations', ['me'], false],
    ['an older label with types and no list passes a named type', mine, 'My Annotations|Text', undefined, true],
    ['an older label with a list passes only its authors', theirs, 'My Annotations|Text', ['me'], false],
    ['a type only at the very start does not count', mine, '|Text', undefined, false],
    ['an annotation without a type passes a filter', { author: 'them' }, 'Filtering Annotations|Path', ['me'], true],
    ['an empty filter passes everything', theirs, '', ['me'], true],
    ['no filter passes everything', theirs, undefined, undefined, true],
  ])('%s', (_name, annotation, filter, authors, shown) => {
    expect(filterAnnoByOptions(annotation, filter, authors)).toBe(shown);
  });
});

describe('isAnnotationShared', () => {
  it.each<[FilteredAnnotation, boolean]>([
    [{ visibleInClouds: ['c1'] }, true],
    [{ visibleToUsers: ['u1'] }, true],
    [{ visibleInClouds: [], visibleToUsers: [] }, false],
    [{}, false],
  ])('%j is shared: %s', (annotation, shared) => {
    expect(isAnnotationShared(annotation)).toBe(shared);
  });
});
