/** The user's own layout of the home page, kept on the server as one app state. */
export interface CloudsPageState {
  /** The user's order of the clouds, first to last. */
  cloudIds?: string[];
  /** The clouds the user has collapsed. */
  collapsedCloudIds?: string[];
  /** Whether "My Content" and "My Purchases" hide items also held by another cloud; absent means true. */
  hideItemsInOtherClouds?: boolean;
}

/** The tags of the app state that holds the layout: exactly this one tag. */
export const CLOUDS_PAGE_REALM = { realm: 'CloudsPage' } as const;

/** How long the clouds wait behind the spinner for the saved layout before the default shows. */
export const CLOUDS_PAGE_LOAD_WAIT_MS = 4000;

function uniqueStrings(list: readonly unknown[]): string[] {
  return [...new Set(list.filter((value): value is string => typeof value === 'string'))];
}

/**
 * Reads a stored layout, keeping only well-formed fields. The state comes from the
 * server and may have been written by another client version, so nothing in it is
 * trusted to have the right shape.
 */
export function parseCloudsPage(stored: unknown): CloudsPageState {
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return {};
  const record = stored as Record<string, unknown>;
  const layout: CloudsPageState = {};
  if (Array.isArray(record.cloudIds)) {
    const ids = uniqueStrings(record.cloudIds);
    if (ids.length > 0) layout.cloudIds = ids;
  }
  if (Array.isArray(record.collapsedCloudIds)) layout.collapsedCloudIds = uniqueStrings(record.collapsedCloudIds);
  if (typeof record.hideItemsInOtherClouds === 'boolean') layout.hideItemsInOtherClouds = record.hideItemsInOtherClouds;
  return layout;
}

/**
 * Puts the clouds into the user's saved order. A cloud the saved list does not
 * name (a new or newly shared one) goes straight after the last-placed of the
 * clouds before it in the default order, so it keeps its default neighbour and
 * never lands between two clouds the user arranged; with none placed it goes first.
 */
export function applyCloudOrder<T extends { id: string }>(defaultOrder: readonly T[], savedIds: readonly string[] | undefined): T[] {
  if (!savedIds || savedIds.length === 0) return [...defaultOrder];
  const byId = new Map(defaultOrder.map((cloud) => [cloud.id, cloud] as const));
  const placed: T[] = [];
  for (const id of savedIds) {
    const cloud = byId.get(id);
    if (cloud && !placed.includes(cloud)) placed.push(cloud);
  }
  defaultOrder.forEach((cloud, index) => {
    if (placed.includes(cloud)) return;
    const after = Math.max(-1, ...defaultOrder.slice(0, index).map((predecessor) => placed.indexOf(predecessor)));
    placed.splice(after + 1, 0, cloud);
  });
  return placed;
}

/** The list with `activeId` taken out and put in at the index `overId` had. */
export function moveCloud(ids: readonly string[], activeId: string | undefined, overId: string | undefined): string[] {
  if (!activeId || !overId || activeId === overId) return [...ids];
  const from = ids.indexOf(activeId);
  const to = ids.indexOf(overId);
  if (from < 0 || to < 0) return [...ids];
  const moved = [...ids];
  moved.splice(from, 1);
  moved.splice(to, 0, activeId);
  return moved;
}
