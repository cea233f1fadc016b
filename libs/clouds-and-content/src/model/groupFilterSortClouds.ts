import { cloudBookIds, type Book, type Cloud } from '@quillmere/data';
import { applyCloudOrder } from './layout';
import {
  isInteractiveBook,
  makeInteractiveLoginsCloud,
  makeMyContentCloud,
  type CloudWithBooks,
  type ContentOwner,
} from './specialClouds';

/** Where a special cloud sits: "top", "bottom", "hide", or anything else for its name's place. */
export type SpecialCloudPosition = 'top' | 'bottom' | 'hide' | (string & {});

export interface CloudOrderSettings {
  myInteractiveLoginsPosition?: SpecialCloudPosition;
  myPurchasesCloudPosition?: SpecialCloudPosition;
  hideEmptyClouds?: boolean;
}

const PURCHASES = 'my purchases';
const INTERACTIVE = 'my interactive logins';

const lowerName = (cloud: Pick<Cloud, 'name'>) => (cloud.name ?? '').toLowerCase();
const createdTime = (book: Book) => {
  const time = Date.parse(book.created ?? '');
  return Number.isNaN(time) ? 0 : time;
};

/** A cloud's books: in the cloud's own order when it keeps one, else newest first. */
export function cloudBooksInOrder(cloud: Cloud, books: readonly Book[]): Book[] {
  const ids = cloudBookIds(cloud);
  const byId = new Map(books.map((book) => [book.id, book] as const));
  const held = ids.map((id) => byId.get(id)).filter((book): book is Book => !!book);
  if (cloud.customBookSortOrder) return held;
  return held.sort((a, b) => createdTime(b) - createdTime(a));
}

function specialOrder(position: SpecialCloudPosition | undefined, top: number, bottom: number, index: number): number {
  if (position === 'top') return top;
  if (position === 'bottom') return bottom;
  return index;
}

/** Stable sort: equal keys keep the order they came in. */
function sortedBy<T>(list: readonly T[], compare: (a: T, b: T) => number): T[] {
  return list
    .map((item, index) => ({ item, index }))
    .sort((a, b) => compare(a.item, b.item) || a.index - b.index)
    .map(({ item }) => item);
}

/**
 * The server's clouds with their books, the interactive-logins cloud added, the
 * hidden special clouds and (when asked) the empty clouds dropped, in the default
 * order of the page: by name, with the special clouds pinned where the settings say.
 */
export function groupFilterSortClouds(
  books: readonly Book[],
  clouds: readonly Cloud[],
  settings: CloudOrderSettings,
  now: Date = new Date(),
): CloudWithBooks[] {
  const interactivePosition = settings.myInteractiveLoginsPosition;
  const purchasesPosition = settings.myPurchasesCloudPosition;
  let list: CloudWithBooks[] = clouds.map((cloud) => ({ ...cloud, bookData: cloudBooksInOrder(cloud, books), order: 0 }));
  if (interactivePosition !== 'hide') list.push(makeInteractiveLoginsCloud(books, now));
  if (purchasesPosition === 'hide') list = list.filter((cloud) => lowerName(cloud) !== PURCHASES);
  list = list.map((cloud) =>
    lowerName(cloud) === PURCHASES ? { ...cloud, bookData: cloud.bookData.filter((book) => !isInteractiveBook(book)) } : cloud,
  );
  if (interactivePosition === 'hide') list = list.filter((cloud) => lowerName(cloud) !== INTERACTIVE);
  if (settings.hideEmptyClouds) list = list.filter((cloud) => cloud.bookData.length > 0);
  list = sortedBy(list, (a, b) => lowerName(a).localeCompare(lowerName(b)));
  list = list.map((cloud, index) => {
    const name = lowerName(cloud);
    if (name === PURCHASES) return { ...cloud, order: specialOrder(purchasesPosition, -8, 9998, index) };
    if (name === INTERACTIVE) return { ...cloud, order: specialOrder(interactivePosition, -9, 9997, index) };
    return { ...cloud, order: index };
  });
  return sortedBy(list, (a, b) => a.order - b.order);
}

export interface PageCloudsInput {
  books: readonly Book[];
  clouds: readonly Cloud[];
  settings: CloudOrderSettings;
  user: ContentOwner;
  savedCloudIds: readonly string[] | undefined;
  now?: Date;
}

/** The page's cards: the default order with "My Content" joined, then the user's saved order. */
export function pageClouds({ books, clouds, settings, user, savedCloudIds, now = new Date() }: PageCloudsInput): CloudWithBooks[] {
  const withMyContent = [...groupFilterSortClouds(books, clouds, settings, now), makeMyContentCloud(books, user, now)];
  return applyCloudOrder(sortedBy(withMyContent, (a, b) => a.order - b.order), savedCloudIds);
}
