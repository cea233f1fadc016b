import { isIOS } from '@quillmere/common';

/** Apple devices show the Command key for shortcuts; others Ctrl. */
export function isAppleDevice(): boolean {
  if (typeof navigator === 'undefined') return false;
  return isIOS() || /mac/i.test(navigator.platform ?? '');
}
