import { describe, expect, it } from 'vitest';
import { isRefusalBody, parseJsonText } from './apiEnvelope';
import { apiUrl, recordChangePath } from './apiPaths';

describe('isRefusalBody', () => {
  it.each([
    ['an error at the top', { error: 'Language filter' }, true],
    ['an error inside result', { result: { error: 'Not allowed' } }, true],
    ['an empty error text', { error: '' }, true],
    ['a payload', { result: { id: 'a1' } }, false],
    ['a null error', { error: null, result: {} }, false],
    ['a list result', { result: [{ error: 'x' }] }, false],
    ['no body', undefined, false],
    ['a list', [{ error: 'x' }], false],
  ])('%s', (_name, body, refused) => {
    expect(isRefusalBody(body)).toBe(refused);
  });
});

describe('parseJsonText', () => {
  it('gives undefined for empty and non-JSON text', () => {
    expect(parseJsonText('')).toBeUndefined();
    expect(parseJsonText('<html>')).toBeUndefined();
    expect(parseJsonText('{"a":1}')).toEqual({ a: 1 });
  });
});

describe('paths', () => {
  it('joins the origin without doubling the slash', () => {
    expect(apiUrl(recordChangePath('add', 'annotation'), 'http://127.0.0.1:4310/')).toBe(
      'http://127.0.0.1:4310/api/v14/add/annotation',
    );
    expect(apiUrl('/api/qm/v14/get/all', '')).toBe('/api/qm/v14/get/all');
  });
});
