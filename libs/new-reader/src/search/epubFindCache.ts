import type { EpubMatch } from './findInSection';

/** How many section results the EPUB search keeps, across all books. */
export const EPUB_FIND_CACHE_SIZE = 300;

/** Section results by book, section, case and query; the oldest entry goes first when full. */
export class EpubFindCache {
  private entries = new Map<string, EpubMatch[]>();
  private bookIds = new WeakMap<object, number>();
  private nextBookId = 1;

  constructor(private readonly size = EPUB_FIND_CACHE_SIZE) {}

  private key(book: object, section: number, caseSensitive: boolean, query: string): string {
    let id = this.bookIds.get(book);
    if (id === undefined) {
      id = this.nextBookId++;
      this.bookIds.set(book, id);
    }
    return JSON.stringify([id, section, caseSensitive, query]);
  }

  get(book: object, section: number, caseSensitive: boolean, query: string): EpubMatch[] | undefined {
    const key = this.key(book, section, caseSensitive, query);
    const hit = this.entries.get(key);
    if (hit) {
      // Used again: it moves to the young end.
      this.entries.delete(key);
      this.entries.set(key, hit);
    }
    return hit;
  }

  set(book: object, section: number, caseSensitive: boolean, query: string, matches: EpubMatch[]): void {
    const key = this.key(book, section, caseSensitive, query);
    this.entries.delete(key);
    this.entries.set(key, matches);
    while (this.entries.size > this.size) this.entries.delete(this.entries.keys().next().value!);
  }

  get count(): number {
    return this.entries.size;
  }
}

export const epubFindCache = new EpubFindCache();
