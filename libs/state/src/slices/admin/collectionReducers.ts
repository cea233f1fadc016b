import type { PayloadAction } from '@reduxjs/toolkit';

/** Replace and append for a list field: the pair most administration slices carry. */
export function listReducers<S, K extends keyof S>(key: K) {
  type Item = S[K] extends Array<infer I> ? I : never;
  return {
    set(state: S, action: PayloadAction<Item[]>) {
      (state[key] as unknown as Item[]) = action.payload;
    },
    add(state: S, action: PayloadAction<Item[]>) {
      (state[key] as unknown as Item[]).push(...action.payload);
    },
  };
}

/** Replace and merge (by id) for a field that maps ids to records. */
export function mapReducers<S, K extends keyof S>(key: K) {
  type Item = { id: string } & Record<string, unknown>;
  return {
    set(state: S, action: PayloadAction<Record<string, Item>>) {
      (state[key] as unknown as Record<string, Item>) = action.payload;
    },
    add(state: S, action: PayloadAction<Item[]>) {
      const map = state[key] as unknown as Record<string, Item>;
      for (const item of action.payload) map[item.id] = item;
    },
  };
}

export interface PagedResult {
  result: { items: unknown[]; moreAvailable: boolean; nextOffset: number; timeMs?: number };
}

export const emptyPagedResult = (withTime = true): PagedResult => ({
  result: withTime ? { items: [], moreAvailable: false, nextOffset: 0, timeMs: 0 } : { items: [], moreAvailable: false, nextOffset: 0 },
});

/** Replace and append for a paged search result: appending adds the next page's items. */
export function pagedResultReducers<S, K extends keyof S>(key: K) {
  return {
    clear(state: S) {
      (state[key] as unknown as PagedResult) = emptyPagedResult();
    },
    set(state: S, action: PayloadAction<PagedResult>) {
      (state[key] as unknown as PagedResult) = action.payload;
    },
    add(state: S, action: PayloadAction<PagedResult>) {
      const held = state[key] as unknown as PagedResult;
      held.result = { ...action.payload.result, items: [...held.result.items, ...action.payload.result.items] };
    },
  };
}
