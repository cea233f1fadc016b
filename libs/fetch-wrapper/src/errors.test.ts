import { describe, expect, it } from 'vitest';
import { extractApiErrorMessage, HttpError } from './httpError';
import { isNetworkError } from './isNetworkError';
import { quoteSqlIdentifier } from './offline/sqlIdentifier';
import { collectionTableName } from './offline/tableName';
import { extractUserIdFromAuthHeader } from './requestUser';

describe('extractApiErrorMessage', () => {
  it.each([
    ['empty', '', undefined],
    ['error.message first', '{"error":{"message":"deep"},"message":"top"}', 'deep'],
    ['error text', '{"error":"Language filter","message":"m"}', 'Language filter'],
    ['message', '{"message":"m"}', 'm'],
    ['result.error', '{"result":{"error":"r"}}', 'r'],
    ['first present is not text', '{"error":{"code":3},"message":"m"}', undefined],
    ['first present is empty', '{"error":"","message":"m"}', undefined],
    ['short plain text', 'Bad gateway', 'Bad gateway'],
    ['plain text of 300', 'x'.repeat(300), 'x'.repeat(300)],
    ['plain text of 301', 'x'.repeat(301), undefined],
  ])('%s', (_name, body, message) => {
    expect(extractApiErrorMessage(body)).toBe(message);
  });

  it('gives HttpError its message or the status', () => {
    expect(new HttpError(400, '{"error":"No"}')).toMatchObject({ name: 'HttpError', status: 400, message: 'No', code: 'refused' });
    expect(new HttpError(503, 'y'.repeat(301)).message).toBe('Request failed with status 503');
    expect(new HttpError(409, '').code).toBe('conflict');
  });
});

describe('isNetworkError', () => {
  it.each([
    [new TypeError('Failed to fetch'), true],
    ['Failed to send request: connection refused', true],
    [new Error('error sending request for url'), true],
    [new Error('DNS lookup failed'), true],
    [new Error('Host unreachable'), true],
    [new Error('Request TIMEOUT'), true],
    ['WinHTTP transport is only available on Windows', false],
    [new Error('Canceled'), false],
    [{ code: 1 }, false],
    [undefined, false],
  ])('%s → %s', (error, expected) => {
    expect(isNetworkError(error)).toBe(expected);
  });
});

describe('table names from request data', () => {
  it.each([
    ['annotations', 'u1', 'annotations_u1'],
    ['annotations', '65a0000000000000000000a1', 'u_65a0000000000000000000a1'.replace(/^/, 'annotations_')],
    ['comments', 'sam.student@demo-school.test', 'comments_sam_student_demo_school_test'],
    ['tags', undefined, 'tags'],
  ])('%s for %s is %s', (collection, user, table) => {
    expect(collectionTableName(collection, user)).toBe(table);
  });

  it('refuses user ids that leave nothing', () => {
    expect(() => collectionTableName('tags', '')).toThrow('Table suffix cannot be empty');
    expect(() => collectionTableName('tags', '___')).toThrow('Table suffix "___" resulted in empty string after normalization');
  });

  it.each([
    ['annotations_u1', '"annotations_u1"'],
    ['x"; DROP TABLE users; --s', undefined],
    ['book-pages', undefined],
    ['', undefined],
  ])('quotes %s as %s', (name, quoted) => {
    expect(quoteSqlIdentifier(name)).toBe(quoted);
  });
});

describe('extractUserIdFromAuthHeader', () => {
  const jwt = (claims: object) => `Bearer h.${btoa(JSON.stringify(claims)).replace(/=+$/, '')}.s`;
  it.each([
    ['sub first', { Authorization: jwt({ sub: 'a', userId: 'b' }) }, 'a'],
    ['userId', { authorization: jwt({ userId: 'b' }) }, 'b'],
    ['a non-text first claim', { Authorization: jwt({ sub: 5, userId: 'b' }) }, undefined],
    ['a header map', new Headers({ AUTHORIZATION: jwt({ user_id: 'c' }) }), 'c'],
    ['no Bearer', { Authorization: 'Basic abc' }, undefined],
    ['garbage', { Authorization: 'Bearer not-a-jwt' }, undefined],
  ])('%s', (_name, headers, id) => {
    expect(extractUserIdFromAuthHeader(headers)).toBe(id);
  });
});
