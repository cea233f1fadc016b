import { FuzzySearcher, matchesAllTokens } from '@quillmere/common';
import type { Book } from '@quillmere/data';
import { MY_CONTENT_CLOUD_ID, type CloudWithBooks } from './specialClouds';
import { isBookAvailable } from './tileModel';

/** How long the results wait after the last keystroke. */
export const SEARCH_PAUSE_MS = 100;

export type SearchItem =
  | { kind: 'book'; key: string; cloudId: string; book: Book; title: string; detail: string; disabled: boolean; keys: string[] }
  | { kind: 'assessment'; key: string; cloudId: string; id: string; title: string; detail: string; disabled: false; keys: string[] };

export interface SearchGroup {
  cloud: CloudWithBooks;
  items: SearchItem[];
}

/** Every card's books and assessments, each remembering its card. */
export function searchItems(cards: readonly CloudWithBooks[]): SearchItem[] {
  const items: SearchItem[] = [];
  for (const cloud of cards) {
    for (const book of cloud.bookData) {
      const disabled = cloud.id !== MY_CONTENT_CLOUD_ID && !isBookAvailable(book);
      items.push({
        kind: 'book',
        key: `${cloud.id}/book/${book.id}`,
        cloudId: cloud.id,
        book,
        title: book.title ?? '',
        detail: disabled ? 'Book · Unavailable' : 'Book',
        disabled,
        keys: [book.title, book.authorName, book.isbn].filter((key): key is string => typeof key === 'string' && key !== ''),
      });
    }
    for (const resource of cloud.resources ?? []) {
      if (resource.type !== 'VETAssessment' || !resource.id) continue;
      items.push({
        kind: 'assessment',
        key: `${cloud.id}/assessment/${resource.id}`,
        cloudId: cloud.id,
        id: resource.id,
        title: 'VET Assessment',
        detail: `Assessment · ${resource.id}`,
        disabled: false,
        keys: ['VET Assessment', resource.id],
      });
    }
  }
  return items;
}

/**
 * The fuzzy matcher's order first (best score first), then whatever only the word match finds,
 * so that words typed out of order still match.
 */
function matcher<T extends object>(list: readonly T[], keysOf: (item: T) => string[]): (query: string) => T[] {
  const searcher = new FuzzySearcher([...list], { keySelector: keysOf });
  return (query) => {
    const found = searcher.search(query);
    const seen = new Set(found);
    for (const item of list) if (!seen.has(item) && keysOf(item).some((key) => matchesAllTokens(query, key))) found.push(item);
    return found;
  };
}

/**
 * The library search over the page's cards: indexes once, then answers each query with the
 * clouds whose name matches (with all their items), then the matching items of the other clouds,
 * grouped by cloud in the order of their first match. An empty query lists every card.
 */
export function createLibrarySearch(cards: readonly CloudWithBooks[], displayName: (cloud: CloudWithBooks) => string) {
  const items = searchItems(cards);
  const byCloud = new Map<string, SearchItem[]>();
  for (const item of items) byCloud.set(item.cloudId, [...(byCloud.get(item.cloudId) ?? []), item]);
  const cloudsById = new Map(cards.map((cloud) => [cloud.id, cloud] as const));
  const findClouds = matcher(cards, (cloud) => [displayName(cloud)]);
  const findItems = matcher(items, (item) => item.keys);

  return (query: string): SearchGroup[] => {
    const text = query.trim();
    if (text === '') return cards.map((cloud) => ({ cloud, items: [] }));
    const groups: SearchGroup[] = findClouds(text).map((cloud) => ({ cloud, items: byCloud.get(cloud.id) ?? [] }));
    const named = new Set(groups.map((group) => group.cloud.id));
    const others = new Map<string, SearchGroup>();
    for (const item of findItems(text)) {
      if (named.has(item.cloudId)) continue;
      const group = others.get(item.cloudId) ?? { cloud: cloudsById.get(item.cloudId)!, items: [] };
      group.items.push(item);
      others.set(item.cloudId, group);
    }
    return [...groups, ...others.values()];
  };
}

/** Whether a key press asks for the search: Ctrl or Cmd with K, and nothing else took it. */
export function isSearchShortcut(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey' | 'isComposing' | 'defaultPrevented'>): boolean {
  if (event.defaultPrevented || event.isComposing || event.altKey || event.shiftKey) return false;
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'k';
}
