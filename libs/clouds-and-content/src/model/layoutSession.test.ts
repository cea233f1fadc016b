import { describe, expect, it } from 'vitest';
import { changeLayout, cloudsPageLoad, effectiveLayout, markTimedOut, newLayoutSession, observeStore, type StoreView } from './layoutSession';

const view = (fields: Partial<StoreView>): StoreView => ({ userId: 'u1', loaded: false, failed: false, layout: undefined, ...fields });

describe('layout session', () => {
  it.each([
    ['waiting', (s: ReturnType<typeof newLayoutSession>) => s, { show: false, canSave: false }],
    ['loaded', (s: ReturnType<typeof newLayoutSession>) => observeStore(s, view({ loaded: true })), { show: true, canSave: true }],
    ['failed', (s: ReturnType<typeof newLayoutSession>) => observeStore(s, view({ failed: true })), { show: true, canSave: false }],
    ['too slow', (s: ReturnType<typeof newLayoutSession>) => markTimedOut(s), { show: true, canSave: false }],
  ])('when %s', (_name, step, expected) => {
    expect(cloudsPageLoad(step(newLayoutSession('u1')))).toEqual(expected);
  });

  it('builds quick successive changes on the latest stored layout', () => {
    const session = observeStore(newLayoutSession('u1'), view({ loaded: true, layout: { cloudIds: ['a', 'b'] } }));
    const first = changeLayout(session, { collapsedCloudIds: ['a'] }, { cloudIds: ['a', 'b'] });
    expect(first).toMatchObject({ action: 'save', warn: false, layout: { cloudIds: ['a', 'b'], collapsedCloudIds: ['a'] } });
    // The store already holds the first write (pending) when the second change comes.
    const second = changeLayout(first.session, { collapsedCloudIds: ['a', 'b'] }, first.layout);
    expect(second.layout).toEqual({ cloudIds: ['a', 'b'], collapsedCloudIds: ['a', 'b'] });
  });

  it('holds changes made before the layout arrived for the visit, warns once, and never saves them', () => {
    let session = markTimedOut(newLayoutSession('u1'));
    const first = changeLayout(session, { collapsedCloudIds: ['a'] }, undefined);
    expect(first).toMatchObject({ action: 'hold', warn: true });
    const second = changeLayout(first.session, { cloudIds: ['b', 'a'] }, undefined);
    expect(second).toMatchObject({ action: 'hold', warn: false, layout: { collapsedCloudIds: ['a'], cloudIds: ['b', 'a'] } });
    // The saved layout arrives late: it does not absorb the held changes and saving stays off.
    session = observeStore(second.session, view({ loaded: true, layout: { cloudIds: ['a', 'b'] } }));
    expect(cloudsPageLoad(session)).toEqual({ show: true, canSave: false });
    expect(effectiveLayout(session)).toEqual({ collapsedCloudIds: ['a'], cloudIds: ['b', 'a'] });
  });

  it('shows a layout that arrives after the default without changes, and saves from then on', () => {
    const session = observeStore(markTimedOut(newLayoutSession('u1')), view({ loaded: true, layout: { collapsedCloudIds: ['c'] } }));
    expect(effectiveLayout(session)).toEqual({ collapsedCloudIds: ['c'] });
    expect(changeLayout(session, { cloudIds: ['x'] }, { collapsedCloudIds: ['c'] }).action).toBe('save');
  });

  it('keeps the last layout seen when a narrower load drops the realm', () => {
    let session = observeStore(newLayoutSession('u1'), view({ loaded: true, layout: { cloudIds: ['a'] } }));
    session = observeStore(session, view({ loaded: false, layout: undefined }));
    expect(cloudsPageLoad(session).canSave).toBe(true);
    expect(effectiveLayout(session)).toEqual({ cloudIds: ['a'] });
  });

  it('drops the held layout and the warning when the user changes', () => {
    const held = changeLayout(markTimedOut(newLayoutSession('u1')), { cloudIds: ['a'] }, undefined).session;
    const next = observeStore(held, view({ userId: 'u2' }));
    expect(next).toMatchObject({ userId: 'u2', visit: undefined, warned: false, timedOut: false, loaded: false });
  });
});
