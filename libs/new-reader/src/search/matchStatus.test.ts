import { describe, expect, it } from 'vitest';
import { findStates } from '@quillmere/data';
import { matchStatus } from './matchStatus';

const { FOUND, NOT_FOUND, WRAPPED, PENDING } = findStates;

describe('matchStatus', () => {
  it.each([
    ['a blank query shows nothing, even with old counts', '  ', FOUND, 2, 5, { kind: 'none' }],
    ['no search run yet shows nothing', 'leaf', undefined, 0, 0, { kind: 'none' }],
    ['a pending search shows the spinner', 'leaf', PENDING, 2, 5, { kind: 'pending' }],
    ['not found', 'leaf', NOT_FOUND, 0, 0, { kind: 'text', text: 'No matches' }],
    ['not found wins over stale counts', 'leaf', NOT_FOUND, 1, 3, { kind: 'text', text: 'No matches' }],
    ['found with a total of 0', 'leaf', FOUND, 0, 0, { kind: 'text', text: 'No matches' }],
    ['an unknown total shows nothing', 'leaf', FOUND, 1, undefined, { kind: 'none' }],
    ['the current match of the total', 'leaf', FOUND, 2, 7, { kind: 'text', text: '2 of 7' }],
    ['a wrapped search counts like a found one', 'leaf', WRAPPED, 1, 7, { kind: 'text', text: '1 of 7' }],
    ['no current match: the total found', 'leaf', FOUND, 0, 7, { kind: 'text', text: '7 found' }],
    ['an unknown current match: the total found', 'leaf', FOUND, undefined, 7, { kind: 'text', text: '7 found' }],
  ] as const)('%s', (_name, query, state, current, total, expected) => {
    expect(matchStatus(query, state, current, total)).toEqual(expected);
  });
});
