import { cloudBookIds, type Book, type Cloud } from '@quillmere/data';
import { isMyContent, isMyPurchasesCard, MY_CONTENT_NAME, type CloudWithBooks } from './specialClouds';

export interface CardUser {
  id: string | undefined;
  role: string | undefined;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/**
 * The books a card shows. With hiding on, "My Content" and "My Purchases" leave
 * out what another card already shows, so an upload shared with a class shows
 * once, in the class.
 */
export function visibleBooks(cloud: CloudWithBooks, cards: readonly CloudWithBooks[], hideItemsInOtherClouds: boolean | undefined): Book[] {
  const hiding = hideItemsInOtherClouds ?? true;
  if (!hiding || !(isMyContent(cloud) || isMyPurchasesCard(cloud))) return cloud.bookData;
  const elsewhere = new Set<string>();
  for (const card of cards) {
    if (card.id === cloud.id || isMyContent(card) || isMyPurchasesCard(card) || card.name === MY_CONTENT_NAME) continue;
    for (const book of card.bookData) elsewhere.add(book.id);
  }
  return cloud.bookData.filter((book) => !elsewhere.has(book.id));
}

export interface CardCounts {
  groups: number;
  assessments: number;
  books: number;
  items: number;
  members: number;
  students: number;
}

export interface CountInput {
  cloud: CloudWithBooks;
  shownBooks: readonly Book[];
  arranging: boolean;
  /** For each assessment group shown in the card, the assessment ids it contains. */
  groupAssessmentIds?: ReadonlyMap<string, readonly string[]>;
  users?: ReadonlyArray<{ id: string; role?: string }>;
}

export function cardCounts({ cloud, shownBooks, arranging, groupAssessmentIds, users = [] }: CountInput): CardCounts {
  const special = isMyContent(cloud) || isMyPurchasesCard(cloud);
  const resources = cloud.resources ?? [];
  let groups = 0;
  let assessments = 0;
  if (!isMyContent(cloud)) {
    const grouped = new Set([...(groupAssessmentIds?.values() ?? [])].flat());
    groups = resources.filter((resource) => resource.type === 'AssessmentGroup').length;
    const standalone = resources.filter((resource) => resource.type === 'VETAssessment' && !grouped.has(resource.id)).length;
    assessments = groups + standalone;
  }
  const books = arranging ? cloud.bookData.length : shownBooks.length;
  const memberIds = new Set(cloud.members ?? []);
  const members = special ? 0 : memberIds.size;
  const students = users.filter((user) => user.role === 'Student' && memberIds.has(user.id)).length;
  return { groups, assessments, books, items: books + assessments, members, students };
}

/** The card's summary line: each count that applies, joined by " · ". */
export function cardSummary(counts: CardCounts): string {
  const parts: string[] = [];
  if (counts.groups > 0) parts.push(plural(counts.groups, 'assessment group', 'assessment groups'));
  const standalone = counts.assessments - counts.groups;
  if (standalone > 0) parts.push(plural(standalone, 'assessment', 'assessments'));
  if (counts.items > 0) parts.push(plural(counts.items, 'item', 'items'));
  if (counts.members > 0) parts.push(plural(counts.members, 'member', 'members'));
  return parts.join(' · ');
}

export function studentsText(count: number): string {
  return plural(count, 'student', 'students');
}

export function cloudCountText(count: number): string {
  return plural(count, 'cloud', 'clouds');
}

export function emptyCardText(cloud: Pick<Cloud, 'id'>, mayAddContent: boolean): string {
  if (isMyContent(cloud)) {
    return mayAddContent ? 'Nothing here yet. Content you add shows here, whether or not it’s in a cloud.' : 'Nothing here yet.';
  }
  return mayAddContent ? 'No content yet. Add content or an assessment group to get started.' : 'No content to display yet.';
}

const isAdminOf = (cloud: Pick<Cloud, 'admins'>, user: CardUser) => !!user.id && (cloud.admins ?? []).includes(user.id);

/** Students' notes waiting in this cloud, for its teachers: the number on its "To review". */
export function notesToReviewIn(cloud: Pick<Cloud, 'id' | 'admins'>, user: CardUser, waiting: Readonly<Record<string, number>> | undefined): number {
  return isAdminOf(cloud, user) ? (waiting?.[cloud.id] ?? 0) : 0;
}

export const toReviewLabel = (count: number, cloudName: string) => `${plural(count, 'student note', 'student notes')} to review in ${cloudName}`;

export function mayAddContent(cloud: Cloud, user: CardUser): boolean {
  if (isMyContent(cloud)) return user.role !== 'Student';
  if (cloud.permissions?.canAddContent && ['Admin', 'ResellerAdmin', 'SchoolAdmin'].includes(user.role ?? '')) return true;
  if (cloud.addBookAdminOnly === false && user.role !== 'Student') return true;
  return isAdminOf(cloud, user);
}

/** The server's own rule for a cloud update, so no move is offered that it would refuse. */
export function canChangeBookOrder(cloud: Cloud, user: CardUser): boolean {
  if (isMyContent(cloud)) return false;
  return (
    isAdminOf(cloud, user) ||
    ['Admin', 'ResellerAdmin', 'GroupAdmin', 'SchoolAdmin'].includes(user.role ?? '') ||
    !!cloud.permissions?.canEdit
  );
}

export function mayViewClassProgress(cloud: Cloud, user: CardUser): boolean {
  return (
    user.role === 'Teacher' &&
    !isMyContent(cloud) &&
    !isMyPurchasesCard(cloud) &&
    (cloud.resources ?? []).some((resource) => resource.type === 'VETAssessment' || resource.type === 'AssessmentGroup')
  );
}

/**
 * The collapsed list to save: the collapsed cards in page order, then the saved
 * ids of clouds that are not on the page now (a hidden empty cloud, one shared
 * again later), so their state survives this device's change.
 */
export function collapsedIdsToSave(collapsed: ReadonlySet<string>, pageIds: readonly string[], previouslySaved: readonly string[] | undefined): string[] {
  const onPage = new Set(pageIds);
  const shown = pageIds.filter((id) => collapsed.has(id));
  const kept = (previouslySaved ?? []).filter((id) => !onPage.has(id));
  return [...new Set([...shown, ...kept])];
}

/**
 * The cloud update for a new book order. `books` replaces the cloud's whole list,
 * so the ids of books this user cannot see follow the shown ones instead of being
 * dropped from the cloud.
 */
export function bookOrderUpdate(cloud: Cloud, shownOrder: readonly string[]): { id: string; books: string[]; customBookSortOrder: true } {
  const shown = new Set(shownOrder);
  return { id: cloud.id, books: [...shownOrder, ...cloudBookIds(cloud).filter((id) => !shown.has(id))], customBookSortOrder: true };
}

export interface ReorderOffer {
  offered: boolean;
  cloudsCanMove: boolean;
  hint: string;
}

export function reorderOffer(cards: readonly CloudWithBooks[], user: CardUser, layoutCanChange: boolean): ReorderOffer {
  const cloudsCanMove = layoutCanChange && cards.length >= 2;
  const booksCanMove = cards.some((card) => card.bookData.length > 1 && canChangeBookOrder(card, user));
  return {
    offered: cloudsCanMove || booksCanMove,
    cloudsCanMove,
    hint: cloudsCanMove
      ? 'Drag a collapsed cloud by the tab on its left to move it (Collapse all folds them all). In an open cloud, drag items into a new order. Select Done when you have finished: clouds open again as they were.'
      : 'In an open cloud, drag items into a new order. Select Done when you have finished.',
  };
}
