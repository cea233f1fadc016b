import { useHasWindowFocus } from '@quillmere/common';
import type { Refresh } from './useRefresh';

/**
 * Reloads the collections every time the window gains focus, without a spinner, so that what
 * changed elsewhere shows when the user comes back. The focus state at mount does not count.
 * Answers whether the window has focus.
 */
export function useFocusRefresh(refresh: Refresh): boolean {
  return useHasWindowFocus((hasFocus) => {
    if (hasFocus) void refresh(true);
  });
}
