import type { Cloud } from './records';

type CloudBooks = Pick<Cloud, 'books' | 'resources'>;

/**
 * The book ids of a cloud: its `books` first, which keeps a custom order,
 * then the "Book" resources not already listed, without duplicates.
 */
export function cloudBookIds(cloud: CloudBooks | null | undefined): string[] {
  if (!cloud) return [];
  const ids = new Set<string>();
  for (const id of cloud.books ?? []) if (id) ids.add(id);
  for (const resource of cloud.resources ?? []) if (resource.type === 'Book' && resource.id) ids.add(resource.id);
  return [...ids];
}

export function cloudHasBook(cloud: CloudBooks | null | undefined, bookId: string | null | undefined): boolean {
  return !!bookId && cloudBookIds(cloud).includes(bookId);
}
