import { useCallback, useEffect, useState } from 'react';
import { isFileCached } from './bookCache';
import { fileCacheHost } from './host';

export interface BookCachedState {
  isCached: boolean;
  isLoading: boolean;
  refresh: () => void;
}

/** Whether a book's file is in the cache folder, tested again on each `refresh`. */
export function useIsBookCached(contentUrl: string | null | undefined): BookCachedState {
  const active = Boolean(contentUrl) && fileCacheHost() !== undefined;
  const [round, setRound] = useState(0);
  const [state, setState] = useState({ isCached: false, isLoading: active });
  const refresh = useCallback(() => setRound((n) => n + 1), []);

  useEffect(() => {
    if (!active || !contentUrl) {
      setState({ isCached: false, isLoading: false });
      return undefined;
    }
    let live = true;
    setState((previous) => ({ ...previous, isLoading: true }));
    // isFileCached answers false on every error, so this never rejects.
    void isFileCached(contentUrl).then((isCached) => {
      if (live) setState({ isCached, isLoading: false });
    });
    return () => {
      live = false;
    };
  }, [active, contentUrl, round]);

  return { ...state, refresh };
}
