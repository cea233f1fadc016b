// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { HttpError } from '@quillmere/fetch-wrapper';
import { httpErrorResponse } from './httpErrorResponse';

describe('httpErrorResponse', () => {
  it('turns a refusal the shell threw into the response it stands for', async () => {
    const response = httpErrorResponse(new HttpError(429, '{"error":"daily-limit"}'))!;
    expect(response.status).toBe(429);
    expect(await response.json()).toEqual({ error: 'daily-limit' });
  });

  it.each<[string, unknown]>([
    ['a network failure', new TypeError('Failed to fetch')],
    ['a status of 0', { status: 0 }],
    ['a status out of range', { status: 600 }],
    ['a status that is not a number', { status: '503' }],
    ['nothing', undefined],
  ])('gives none for %s', (_name, error) => {
    expect(httpErrorResponse(error)).toBeUndefined();
  });

  it('keeps a status that may carry no body', () => {
    expect(httpErrorResponse({ status: 204, body: 'x' })!.status).toBe(204);
  });
});
