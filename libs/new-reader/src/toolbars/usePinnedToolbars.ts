import { useMediaQuery } from '@quillmere/common';

/** Screens at least this wide keep both toolbars out, with the pages between them. */
export const PINNED_TOOLBARS_QUERY = '(min-width: 1028px)';

export function usePinnedToolbars(): boolean {
  return useMediaQuery(PINNED_TOOLBARS_QUERY);
}
