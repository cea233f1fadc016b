import type { Book, Cloud } from '@quillmere/data';

/** A cloud as the home page shows it: its books in display order and its place in the default order. */
export type CloudWithBooks = Cloud & { bookData: Book[]; order: number };

export const INTERACTIVE_LOGINS_CLOUD_ID = 'int';
export const INTERACTIVE_LOGINS_NAME = 'My Interactive Logins';
export const MY_CONTENT_CLOUD_ID = 'my-content';
export const MY_CONTENT_NAME = 'My Content';
export const MY_PURCHASES_NAME = 'My Purchases';
export const MY_CONTENT_ORDER = 9999;

/** A book that logs the user in to an outside service instead of opening in the reader. */
export function isInteractiveBook(book: Pick<Book, 'intLoginData' | 'isbn'>): boolean {
  return !!book.intLoginData || (book.isbn ?? '').includes('QM_INT');
}

/** The purchases cloud as the cards name it; the ordering rules ignore letter case instead. */
export function isMyPurchasesCard(cloud: Pick<Cloud, 'name'>): boolean {
  return cloud.name === MY_PURCHASES_NAME;
}

export function isMyContent(cloud: Pick<Cloud, 'id'>): boolean {
  return cloud.id === MY_CONTENT_CLOUD_ID;
}

function byTextDescending<T>(key: (item: T) => string): (a: T, b: T) => number {
  return (a, b) => {
    const left = key(a);
    const right = key(b);
    return left < right ? 1 : left > right ? -1 : 0;
  };
}

export function makeInteractiveLoginsCloud(books: readonly Book[], now: Date): CloudWithBooks {
  const time = now.toISOString();
  return {
    id: INTERACTIVE_LOGINS_CLOUD_ID,
    name: INTERACTIVE_LOGINS_NAME,
    description: INTERACTIVE_LOGINS_NAME,
    type: 'System',
    persistent: true,
    addBookAdminOnly: true,
    customBookSortOrder: false,
    books: [],
    members: [],
    admins: [],
    archivedFor: [],
    institutions: [],
    resellers: [],
    institution: '',
    subject: '',
    yearLevel: '',
    created: time,
    updated: time,
    deleted: false,
    bookData: books.filter(isInteractiveBook).sort(byTextDescending((book) => book.id)),
    order: 0,
  } as CloudWithBooks;
}

export interface ContentOwner {
  id: string | undefined;
  institution: string | undefined;
}

/** The user's own uploads, whether or not a cloud holds them; nobody may change it as a cloud. */
export function makeMyContentCloud(books: readonly Book[], user: ContentOwner, now: Date): CloudWithBooks {
  const time = now.toISOString();
  const userIds = user.id ? [user.id] : [];
  return {
    id: MY_CONTENT_CLOUD_ID,
    name: MY_CONTENT_NAME,
    description: '',
    type: 'custom',
    persistent: true,
    addBookAdminOnly: true,
    customBookSortOrder: false,
    books: [],
    members: userIds,
    admins: userIds,
    institution: user.institution ?? '',
    created: time,
    updated: time,
    deleted: false,
    permissions: { cloudId: MY_CONTENT_CLOUD_ID, canAddContent: false, canRemoveContent: false, canEdit: false, canDelete: false },
    bookData: user.id ? books.filter((book) => book.owner === user.id).sort(byTextDescending((book) => book.updated ?? '')) : [],
    order: MY_CONTENT_ORDER,
  } as CloudWithBooks;
}
