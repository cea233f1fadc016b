import { afterEach, describe, expect, it, vi } from 'vitest';
import { qmLogger } from '../logger/qmLogger';
import { makeEventChangeCb, makeSecondArgChangeCb } from './changeCallbacks';
import { cssPropertyKeys } from './cssPropertyKeys';
import { getDpr } from './pixelRatio';
import { personName } from './personName';
import { timeCall } from './timeCall';
import { uuidV4 } from './uuidV4';

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('uuidV4', () => {
  it('gives 36 characters in RFC 4122 version-4 form', () => {
    for (let i = 0; i < 200; i++) {
      const id = uuidV4();
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      expect(id[14]).toBe('4');
    }
  });

  it('sets the version and variant bits over any random bytes', () => {
    vi.stubGlobal('crypto', { getRandomValues: (bytes: Uint8Array) => bytes.fill(0xff) });
    expect(uuidV4()).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
  });

  it('refuses without a random source', () => {
    vi.stubGlobal('crypto', undefined);
    expect(() => uuidV4()).toThrow('Crypto api not available');
  });
});

describe('personName', () => {
  it.each([
    [{ firstName: 'Ada', lastName: 'Byron' }, 'Ada Byron'],
    [{ lastName: 'Byron' }, 'Byron'],
    [{ firstName: '  Ada   Mary ', lastName: null }, 'Ada Mary'],
    [{}, ''],
    [null, ''],
  ])('%j gives %j', (person, expected) => {
    expect(personName(person)).toBe(expected);
  });
});

describe('timeCall', () => {
  it('logs the start and the rounded-up duration at debug level and passes the result through', async () => {
    const debug = vi.spyOn(qmLogger, 'debug').mockImplementation(() => {});
    vi.spyOn(performance, 'now').mockReturnValueOnce(100).mockReturnValueOnce(112.2);
    const timed = timeCall('load')(async (a: number, b: number) => a + b);
    await expect(timed(2, 3)).resolves.toBe(5);
    expect(debug.mock.calls).toEqual([["Timed Task: 'load' starting."], ["Timed Task: 'load' finished. Took 13 ms"]]);
  });
});

describe('change callbacks', () => {
  it('pass the value on and stay the same function for the same setter', () => {
    const setter = vi.fn();
    expect(makeEventChangeCb(setter)).toBe(makeEventChangeCb(setter));
    makeEventChangeCb(setter)({ target: { value: 'typed' } });
    makeSecondArgChangeCb(setter)('event', 42);
    expect(setter.mock.calls).toEqual([['typed'], [42]]);
  });
});

describe('display helpers', () => {
  it('divides the device pixel ratio by the backing-store ratio', () => {
    vi.stubGlobal('devicePixelRatio', 2);
    expect(getDpr({ webkitBackingStorePixelRatio: 2 })).toBe(1);
    expect(getDpr(null)).toBe(2);
  });

  it('lists camel-case style properties without src', () => {
    expect(cssPropertyKeys).toContain('backgroundColor');
    expect(cssPropertyKeys).not.toContain('src');
    expect(cssPropertyKeys.every((name) => !name.includes('-'))).toBe(true);
  });
});
