/** Who can see a note or an item, as chosen on the card or the item bar. */
export type Audience = 'private' | 'teachers' | 'class';

export interface AudienceInfo {
  value: Audience;
  label: string;
  /** One line saying who sees it. */
  who: string;
}

export const AUDIENCES: readonly AudienceInfo[] = [
  { value: 'private', label: 'Private', who: 'Only you can see this.' },
  { value: 'teachers', label: 'Teachers', who: 'You and the teachers of this cloud can see this.' },
  { value: 'class', label: 'Cloud', who: 'Everybody in the cloud can see this.' },
];

/** The card and the item bar send an audience change this long after the last choice. */
export const AUDIENCE_SAVE_MS = 1000;

/** The three sharing fields of a note or an item. */
export interface Sharing {
  visibleInClouds?: readonly string[] | null;
  visibleToCloudAdmins?: readonly string[] | null;
  visibleToUsers?: readonly string[] | null;
}

export interface SharingPatch {
  visibleInClouds: string[];
  visibleToCloudAdmins: string[];
  visibleToUsers: string[];
}

const list = (value: readonly string[] | null | undefined): readonly string[] => value ?? [];

/**
 * The audience an item has in the open cloud. People picked by name count as Teachers, the
 * nearest thing to them; sharing in another cloud does not count here.
 */
export function audienceOf(item: Sharing, cloudId: string | undefined): Audience {
  if (!cloudId) return 'private';
  if (list(item.visibleInClouds).includes(cloudId)) return 'class';
  if (list(item.visibleToCloudAdmins).includes(cloudId) || list(item.visibleToUsers).length > 0) return 'teachers';
  return 'private';
}

/**
 * The sharing fields for the next audience in the open cloud. Private takes the item out of every
 * cloud, so that "Private" is never something others still see; the other two leave other
 * clouds as they are. Without a cloud nothing changes.
 */
export function audiencePatch(item: Sharing, next: Audience, cloudId: string | undefined): Partial<SharingPatch> {
  if (!cloudId) return {};
  if (next === 'private') return { visibleInClouds: [], visibleToCloudAdmins: [], visibleToUsers: [] };
  const others = (ids: readonly string[] | null | undefined) => list(ids).filter((id) => id !== cloudId);
  return {
    visibleInClouds: next === 'class' ? [...others(item.visibleInClouds), cloudId] : others(item.visibleInClouds),
    visibleToCloudAdmins: next === 'teachers' ? [...others(item.visibleToCloudAdmins), cloudId] : others(item.visibleToCloudAdmins),
    visibleToUsers: [],
  };
}

/**
 * The audiences offered: only Private outside a cloud; no Teachers in a cloud without a teacher
 * besides the user, unless the note is shared with teachers already (it must be able to show
 * what it is).
 */
export function audienceOptions(hasTeachers: boolean, current: Audience | 'mixed', cloudId: string | undefined): Audience[] {
  if (!cloudId) return ['private'];
  return AUDIENCES.map((a) => a.value).filter((value) => value !== 'teachers' || hasTeachers || current === 'teachers');
}

/** The audience every item shares, or "mixed". */
export function commonAudience(items: readonly Sharing[], cloudId: string | undefined): Audience | 'mixed' {
  const audiences = new Set(items.map((item) => audienceOf(item, cloudId)));
  if (audiences.size === 1) return [...audiences][0];
  return audiences.size === 0 ? 'private' : 'mixed';
}

/**
 * A student moving an item to the whole cloud puts it up for review; the server marks it so, and
 * the patch shows it at once.
 */
export function reviewPatch(
  item: Sharing,
  next: Audience,
  cloudId: string | undefined,
  isStudent: boolean,
): { moderation?: { status: 'Pending' } } {
  if (!isStudent || next !== 'class' || audienceOf(item, cloudId) === 'class') return {};
  return { moderation: { status: 'Pending' } };
}
