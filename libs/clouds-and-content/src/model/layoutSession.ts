import type { CloudsPageState } from './layout';

/**
 * What the page knows about the user's saved layout during one visit. The page
 * feeds it what the store holds and the user's changes, and it decides what shows
 * and whether a change may be written: a layout built before the saved one arrived
 * must never replace the saved one on the server.
 */
export interface LayoutSession {
  userId: string | undefined;
  /** The realm has loaded for this user at least once during the visit. */
  loaded: boolean;
  failed: boolean;
  timedOut: boolean;
  /** The last saved layout seen for this user. */
  stored: CloudsPageState;
  /** Changes held for this visit only, because they could not be saved. */
  visit: CloudsPageState | undefined;
  changedBeforeLoad: boolean;
  /** The "Layout not saved" toast for held changes was already shown to this user. */
  warned: boolean;
}

export function newLayoutSession(userId: string | undefined): LayoutSession {
  return { userId, loaded: false, failed: false, timedOut: false, stored: {}, visit: undefined, changedBeforeLoad: false, warned: false };
}

export interface StoreView {
  userId: string | undefined;
  /** App states are loaded for this user (not a narrowed load). */
  loaded: boolean;
  failed: boolean;
  /** The layout the store holds now, when it holds one. */
  layout: CloudsPageState | undefined;
}

/** Follows the store. A later, narrower load without the realm keeps the last layout seen. */
export function observeStore(session: LayoutSession, view: StoreView): LayoutSession {
  const base = view.userId === session.userId ? session : newLayoutSession(view.userId);
  const loaded = base.loaded || view.loaded;
  let stored = base.stored;
  if (view.loaded) stored = view.layout ?? {};
  else if (base.loaded && view.layout) stored = view.layout;
  if (JSON.stringify(stored) === JSON.stringify(base.stored)) stored = base.stored;
  const next = { ...base, loaded, failed: !loaded && view.failed, stored };
  return sameSession(next, session) ? session : next;
}

function sameSession(a: LayoutSession, b: LayoutSession): boolean {
  return (
    a.userId === b.userId &&
    a.loaded === b.loaded &&
    a.failed === b.failed &&
    a.timedOut === b.timedOut &&
    a.stored === b.stored &&
    a.visit === b.visit &&
    a.changedBeforeLoad === b.changedBeforeLoad &&
    a.warned === b.warned
  );
}

export function markTimedOut(session: LayoutSession): LayoutSession {
  return session.timedOut ? session : { ...session, timedOut: true };
}

export interface CloudsPageLoad {
  /** The clouds may show. */
  show: boolean;
  /** Changes are written to the server. */
  canSave: boolean;
}

export function cloudsPageLoad(session: LayoutSession): CloudsPageLoad {
  return {
    show: session.loaded || session.failed || session.timedOut,
    canSave: session.loaded && !session.changedBeforeLoad,
  };
}

/** The layout the page shows: changes held for the visit win over the saved layout. */
export function effectiveLayout(session: LayoutSession): CloudsPageState {
  return session.visit ?? (session.loaded ? session.stored : {});
}

export interface LayoutChange {
  session: LayoutSession;
  layout: CloudsPageState;
  /** "save": write `layout` to the server; "hold": keep it for the visit only. */
  action: 'save' | 'hold';
  /** Say once per user that held changes are not saved. */
  warn: boolean;
}

/**
 * Applies changed fields to the latest layout. `latestStored` is what the store
 * holds at this instant (including writes still on their way), so two quick
 * changes build on one another instead of the second undoing the first.
 */
export function changeLayout(session: LayoutSession, fields: CloudsPageState, latestStored: CloudsPageState | undefined): LayoutChange {
  if (cloudsPageLoad(session).canSave) {
    const layout = { ...(latestStored ?? session.stored), ...fields };
    return { session: { ...session, stored: layout }, layout, action: 'save', warn: false };
  }
  const layout = { ...effectiveLayout(session), ...fields };
  return {
    session: { ...session, visit: layout, changedBeforeLoad: session.changedBeforeLoad || !session.loaded, warned: true },
    layout,
    action: 'hold',
    warn: !session.warned,
  };
}
