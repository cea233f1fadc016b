import type { NamedPerson } from '@quillmere/common';
import { itemPip, pipName, pipTops, type ItemPip, type LabelledItem, type PipSubject } from './itemThreads';
import type { Thread, ThreadComment, ThreadSubject } from './threads';

type MarkedSubject = ThreadSubject & PipSubject & LabelledItem;

export interface PageMarker<A extends MarkedSubject, C extends ThreadComment> {
  thread: Thread<A, C>;
  pip: ItemPip;
  /** Its top on the page at the page's zoom, in CSS pixels. */
  top: number;
  name: string;
}

/**
 * The markers down a page's right margin: its text highlights and items that pass the saved
 * filter and are worth a marker, down the page, each clear of the one above it.
 */
export function pageMarkers<A extends MarkedSubject, C extends ThreadComment>(
  threads: readonly Thread<A, C>[],
  {
    userId,
    cloudId,
    people,
    filter,
    zoom,
  }: {
    userId: string | undefined;
    cloudId: string | undefined;
    people: ReadonlyMap<string, NamedPerson>;
    filter?: (annotations: readonly A[]) => readonly A[];
    zoom: number;
  },
): PageMarker<A, C>[] {
  const kept = filter ? new Set(filter(threads.map((t) => t.annotation))) : undefined;
  const marked = threads
    .filter((thread) => !kept || kept.has(thread.annotation))
    .flatMap((thread) => {
      const pip = itemPip(thread.annotation, userId, thread.comments.length, cloudId);
      return pip ? [{ thread, pip }] : [];
    })
    .sort((a, b) => a.thread.top - b.thread.top);
  const tops = pipTops(
    marked.map((m) => m.thread.top),
    zoom,
  );
  return marked.map(({ thread, pip }, i) => ({
    thread,
    pip,
    top: tops[i],
    name: pipName(pip, thread.annotation, thread.annotation.author ? people.get(thread.annotation.author) : undefined),
  }));
}

/** The corner button's name: how many markers the page has, when it has any. */
export const cornerName = (markers: number) => (markers > 0 ? `Notes and comments on this page (${markers})` : 'Notes and comments on this page');
