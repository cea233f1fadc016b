import { describe, expect, it } from 'vitest';
import { applyCloudOrder, moveCloud, parseCloudsPage } from './layout';

const clouds = (...ids: string[]) => ids.map((id) => ({ id }));
const ids = (list: { id: string }[]) => list.map((item) => item.id);

describe('parseCloudsPage', () => {
  it.each([
    ['no state', undefined, {}],
    ['a string', 'layout', {}],
    ['a list', [{ cloudIds: ['a'] }], {}],
    ['an empty order', { cloudIds: [] }, {}],
    ['an order of non-strings and repeats', { cloudIds: ['x', 3, 'x'] }, { cloudIds: ['x'] }],
    ['an order of only numbers', { cloudIds: [1, 2] }, {}],
    ['an empty collapsed list', { collapsedCloudIds: [] }, { collapsedCloudIds: [] }],
    ['a collapsed list with junk', { collapsedCloudIds: ['a', null, 'a', 'b'] }, { collapsedCloudIds: ['a', 'b'] }],
    ['a collapsed text', { collapsedCloudIds: 'a' }, {}],
    ['hiding as text', { hideItemsInOtherClouds: 'false' }, {}],
    ['hiding off', { hideItemsInOtherClouds: false, other: 1 }, { hideItemsInOtherClouds: false }],
  ])('reads %s', (_name, stored, expected) => {
    expect(parseCloudsPage(stored)).toEqual(expected);
  });
});

describe('applyCloudOrder', () => {
  it.each([
    ['no saved order keeps the default', ['A', 'B', 'C', 'D'], ['A', 'B', 'C', 'D'], undefined],
    ['an empty saved order keeps the default', ['A', 'B', 'C', 'D'], ['A', 'B', 'C', 'D'], []],
    ['the full saved order wins', ['D', 'C', 'B', 'A'], ['D', 'C', 'B', 'A'], ['D', 'C', 'B', 'A']],
    // B follows A, its default predecessor; D follows C, its default predecessor, after the arranged run.
    ['unsaved clouds follow their default predecessor', ['C', 'A', 'B', 'D'], ['A', 'B', 'C', 'D'], ['C', 'A']],
    ['a new cloud goes after the last placed of its predecessors', ['D', 'B', 'A', 'C'], ['A', 'B', 'C', 'D'], ['D', 'B', 'A']],
    ['a first default cloud not saved goes first', ['A', 'C', 'B'], ['A', 'B', 'C'], ['C', 'B']],
    ['gone ids and repeats are ignored', ['B', 'A', 'C'], ['A', 'B', 'C'], ['gone', 'B', 'A', 'B', 'C']],
  ])('%s', (_name, expected, defaultOrder, saved) => {
    expect(ids(applyCloudOrder(clouds(...defaultOrder), saved))).toEqual(expected);
  });
});

describe('moveCloud', () => {
  it.each([
    ['down', 'a', 'c', ['b', 'c', 'a', 'd']],
    ['up', 'd', 'b', ['a', 'd', 'b', 'c']],
    ['onto itself', 'b', 'b', ['a', 'b', 'c', 'd']],
    ['with a missing over id', 'b', undefined, ['a', 'b', 'c', 'd']],
    ['with an unknown active id', 'z', 'a', ['a', 'b', 'c', 'd']],
  ])('moves %s', (_name, active, over, expected) => {
    expect(moveCloud(['a', 'b', 'c', 'd'], active, over)).toEqual(expected);
  });
});
