import { areaLogger } from '@quillmere/common';
import { isVessa, openUrl } from '@quillmere/vessa-api';

const log = areaLogger('reader');

/**
 * Opens a web address outside the program. Inside the shell the system browser takes it; in a
 * browser it opens in a new tab that cannot reach back into the reader's page.
 */
export function openExternalLink(url: string): void {
  if (isVessa()) {
    openUrl(url).catch((error: unknown) => log.warn('Could not open the link in the browser', error));
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
