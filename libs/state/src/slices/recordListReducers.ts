import type { PayloadAction } from '@reduxjs/toolkit';
import { deltaMerge } from '../http/deltaMerge';
import type { DeltaRecord } from '../records/storeRecords';

/**
 * The case reducers of a list of records kept under `key`: replacing, adding
 * to and merging a delta into the list, and saving one record. Slices name them
 * as their own reducers, and hand the save ones to their thunks' answers.
 */
export function recordListReducers<S, K extends keyof S>(key: K) {
  type Item = (S[K] extends Array<infer I> ? I : never) & DeltaRecord;
  const list = (state: S) => state[key] as unknown as Item[];
  const put = (state: S, records: Item[]) => {
    (state[key] as unknown as Item[]) = records;
  };
  const merge = (newAt: 'front' | 'end') => (state: S, action: PayloadAction<Item[]>) => {
    put(state, deltaMerge(list(state), action.payload, newAt));
  };
  return {
    set(state: S, action: PayloadAction<Item[]>) {
      put(state, action.payload);
    },
    /** Adds records after the held ones. */
    append(state: S, action: PayloadAction<Item[]>) {
      list(state).push(...action.payload);
    },
    /** Adds records before the held ones, newest first. */
    prepend(state: S, action: PayloadAction<Item[]>) {
      put(state, [...action.payload, ...list(state)]);
    },
    /** Merges a delta; records new to the client go to the front. */
    delta: merge('front'),
    /** Merges a delta; records new to the client go to the end. */
    deltaAtEnd: merge('end'),
    /** A saved new record, after the held ones. */
    added(state: S, action: PayloadAction<Item>) {
      list(state).push(action.payload);
    },
    /** A saved record in place of the held one with its id. */
    updated(state: S, action: PayloadAction<Item>) {
      put(state, list(state).map((held) => (held.id === action.payload.id ? action.payload : held)));
    },
    /** Drops the held record with the deleted id. */
    deleted(state: S, action: PayloadAction<string>) {
      put(state, list(state).filter((held) => held.id !== action.payload));
    },
  };
}
