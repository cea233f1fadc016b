import { describe, expect, it } from 'vitest';
import { isClampedJump, isTakeOverKey } from './takeOver';

const input = { tagName: 'INPUT' } as unknown as EventTarget;
const body = { tagName: 'BODY' } as unknown as EventTarget;
const editable = { tagName: 'DIV', isContentEditable: true } as unknown as EventTarget;

describe('isTakeOverKey', () => {
  it.each([
    [{ key: 'PageDown', target: body }, true],
    [{ key: ' ', target: body }, true],
    [{ key: 'ArrowLeft', target: input }, false],
    [{ key: 'End', target: editable }, false],
    [{ key: '=', ctrlKey: true, target: body }, true],
    [{ key: '0', metaKey: true, target: body }, true],
    [{ key: '=', target: body }, false],
    [{ key: 'a', target: body }, false],
  ])('%o is %s', (event, expected) => {
    expect(isTakeOverKey({ ctrlKey: false, metaKey: false, ...event })).toBe(expected);
  });
});

it('tells a clamped jump from a scroll by hand', () => {
  expect(isClampedJump(5000, 9000, 5000)).toBe(true);
  expect(isClampedJump(4000, 9000, 5000)).toBe(false);
  expect(isClampedJump(5000, 5000, 8000)).toBe(false);
});
