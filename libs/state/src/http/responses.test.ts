import { describe, expect, it } from 'vitest';
import { isConflict, isRefusal, markConflict, RequestFailure } from './requestFailure';
import { ensureOkResponse, getAllResult } from './responses';

const answer = (status: number, body: unknown) =>
  new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

async function failureOf(promise: Promise<unknown>): Promise<RequestFailure> {
  try {
    await promise;
  } catch (error) {
    return error as RequestFailure;
  }
  throw new Error('expected a failure');
}

describe('ensureOkResponse', () => {
  it.each([
    [409, { error: 'newer revision' }, 'conflict', 'newer revision'],
    [400, { error: 'language filter' }, 'refused', 'language filter'],
    [404, '', 'refused', 'Request failed with status 404'],
    [408, '', undefined, 'Request failed with status 408'],
    [429, '', undefined, 'Request failed with status 429'],
    [500, 'x'.repeat(301), undefined, 'Request failed with status 500'],
    [200, { result: { error: 'not allowed' } }, 'refused', 'not allowed'],
    [200, { error: 'blocked' }, 'refused', 'blocked'],
  ])('status %i with %j gives code %s', async (status, body, code, message) => {
    const failure = await failureOf(ensureOkResponse(answer(status, body)));
    expect(failure).toBeInstanceOf(RequestFailure);
    expect(failure.code).toBe(code);
    expect(failure.status).toBe(status);
    expect(failure.message).toBe(message);
  });

  it('passes an accepted answer through with its body still readable', async () => {
    const response = await ensureOkResponse(answer(200, { result: { id: 'x1' } }));
    expect(await response.json()).toEqual({ result: { id: 'x1' } });
  });

  it("accepts the fetch wrapper's answer for a queued change", async () => {
    await expect(ensureOkResponse(answer(200, { queued: true, result: { id: 'temp-1' } }))).resolves.toBeInstanceOf(
      Response,
    );
  });
});

describe('getAllResult', () => {
  it.each([
    [500, { error: 'db down' }, "Notes couldn't be loaded: db down"],
    [502, 'gateway', "Notes couldn't be loaded (502)"],
    [200, { error: 'no access' }, "Notes couldn't be loaded: no access"],
    [200, { other: 1 }, "Notes couldn't be loaded (200)"],
    [200, { result: {}, offlineCache: { empty: true } }, "Notes couldn't be loaded (offline, and nothing saved on this device)"],
  ])('status %i with %j fails with "%s"', async (status, body, message) => {
    await expect(getAllResult(answer(status, body), 'Notes')).rejects.toThrow(message);
  });

  it('returns the result of a good load, also one answered from the offline copy', async () => {
    const result = { annotations: [] };
    await expect(getAllResult(answer(200, { result, offlineCache: { empty: false } }), 'Notes')).resolves.toEqual(result);
  });
});

describe('refusal helpers', () => {
  it('reads refusals from codes and from bare statuses of the shell', () => {
    expect(isRefusal({ status: 403 })).toBe(true);
    expect(isRefusal({ status: 429 })).toBe(false);
    expect(isRefusal({ code: 'conflict' })).toBe(true);
    expect(isRefusal(new Error('network down'))).toBe(false);
    const marked = markConflict(Object.assign(new Error('stale'), { status: 409 }));
    expect((marked as { code?: string }).code).toBe('conflict');
    expect(isConflict({ status: 409 })).toBe(true);
  });
});
