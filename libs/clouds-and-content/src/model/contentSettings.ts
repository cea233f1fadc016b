import type { Book } from '@quillmere/data';

/**
 * The clouds an item is saved into: the ones chosen, and those that hold it but were not offered
 * (another school's cloud, say), which a "replace" would otherwise take it out of unasked.
 */
export function contentSettingsCloudIds(chosen: readonly string[], holding: readonly string[], offered: readonly string[]): string[] {
  const kept = holding.filter((id) => !offered.includes(id));
  return [...new Set([...chosen, ...kept])];
}

/** The content update that "Save changes" sends: the record with the changes, its options as they were. */
export function contentSettingsUpdate(book: Book, form: { title: string; description: string; cloudIds: string[] }, now: Date): Record<string, unknown> {
  const options = book.options ?? {};
  return {
    id: book.id,
    title: form.title.trim(),
    downloadURI: book.downloadURI,
    description: form.description.trim(),
    authorName: book.authorName,
    imageThumbnailURI: book.imageThumbnailURI,
    type: book.type || 'EBook',
    options: { disableComments: !!options.disableComments, printable: !!options.printable },
    cloudIds: form.cloudIds,
    cloudAction: 'replace',
    fileSize: book.fileSize ?? 0,
    created: book.created ?? now.toISOString(),
    updated: now.toISOString(),
    deleted: book.deleted ?? false,
  };
}

export function cloudsHeading(count: number): { count: string; hint: string } {
  if (count === 0) return { count: 'In no clouds', hint: 'Only you can see it, in My Content. Choose clouds to share it.' };
  return { count: count === 1 ? 'In 1 cloud' : `In ${count} clouds`, hint: 'Everyone in these clouds can open it. It stays in My Content too.' };
}
