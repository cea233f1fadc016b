import { describe, expect, it } from 'vitest';
import { annotationToFormValues, formValuesToAnnotation } from './forms';

describe('item edit forms', () => {
  const note = { id: 'h', data: { html: '<p>a</p>', variant: 'Embedded', rect: { x: 1, y: 2, width: 3, height: 4 }, description: 'old' } };

  it.each([
    ['a publisher draft', { type: 'Publisher', status: null }, { publisherType: true, status: 'Draft' }],
    ['a published item', { type: 'Publisher', status: 'Published' }, { publisherType: true, status: 'Published' }],
    ['an ordinary item with options', {}, { publisherType: false, status: 'Draft' }],
  ])('reads the publisher options of %s', (_name, options, publisherOptions) => {
    expect(annotationToFormValues({ ...note, options }).publisherOptions).toEqual(publisherOptions);
  });

  it('offers no publisher options for an item without options', () => {
    expect(annotationToFormValues(note)).not.toHaveProperty('publisherOptions');
  });

  it.each([
    ['publishes', { publisherType: true, status: 'Published' as const }, { type: 'Publisher', status: 'Published' }],
    ['turns publisher options off', { publisherType: false, status: 'Published' as const }, { type: null, status: null }],
    ['keeps the item’s own options without any in the form', undefined, { type: 'Publisher', status: 'Draft' }],
  ])('a submitted form %s', (_name, publisherOptions, options) => {
    const item = { ...note, options: { type: 'Publisher', status: 'Draft' } };
    expect(formValuesToAnnotation(item, { variant: 'Icon', publisherOptions }).options).toEqual(options);
  });

  it('lays the form’s values over the data and empties a description not given', () => {
    const saved = formValuesToAnnotation(note, { html: '<p>b</p>', variant: 'Icon' });
    expect(saved.data).toEqual({ html: '<p>b</p>', variant: 'Icon', rect: note.data.rect, description: '' });
    expect(formValuesToAnnotation(note, { description: 'new' }).data.description).toBe('new');
  });
});
