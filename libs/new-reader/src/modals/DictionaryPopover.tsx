import { useCallback } from 'react';
import { lookUpDictionary, useAppDispatch } from '@quillmere/state';
import { DictionarySearch } from './DictionarySearch';
import { isUsableDictionaryQuery } from './dictionaryQuery';

/** The definition of a query, looked up afresh for each query; nothing for an unusable one. */
export function DictionaryPopover({ query }: { query: string }) {
  const dispatch = useAppDispatch();
  // The request goes out through the store, which knows the platform and the user's token.
  const lookUp = useCallback((text: string) => dispatch(lookUpDictionary(text)), [dispatch]);
  if (!isUsableDictionaryQuery(query)) return null;
  return <DictionarySearch key={query} query={query} lookUp={lookUp} />;
}
