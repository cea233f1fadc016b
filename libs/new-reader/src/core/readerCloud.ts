import { cloudHasBook, type Book, type Cloud } from '@quillmere/data';

/**
 * The cloud of the user's own content. It has nobody to share with, so notes made in it stay
 * private; it keeps the link's id so the address stays stable.
 */
export function noCloud(id: string): Cloud {
  return {
    id,
    name: 'My Content',
    description: '',
    institution: '',
    type: 'User',
    members: [],
    admins: [],
    books: [],
    addBookAdminOnly: false,
    persistent: false,
  } as unknown as Cloud;
}

/**
 * Picks the book and the cloud it is read in. Only the user's own book list is searched:
 * another user's book reaches the reader only through a cloud that lists it.
 */
export function readerCloud(
  bookId: string | undefined,
  cloudId: string | undefined,
  books: readonly Book[],
  clouds: readonly Cloud[],
  userId: string | undefined,
): { book?: Book; cloud?: Cloud } {
  const book = books.find((b) => b.id === bookId);
  if (!book) return {};
  const linked = clouds.find((c) => c.id === cloudId);
  if (linked && cloudHasBook(linked, book.id)) return { book, cloud: linked };
  const holder = clouds.find((c) => cloudHasBook(c, book.id));
  if (holder) return { book, cloud: holder };
  if (cloudId && userId && book.owner === userId) return { book, cloud: noCloud(cloudId) };
  return { book };
}
