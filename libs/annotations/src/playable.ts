import { playerCanPlay } from '@quillmere/fetch-wrapper';
import { extractYouTubeId } from './media';

/** Whether a clip's link is a web link that the player can play (or a video on the video site). */
export function canPlayMedia(url: string | null | undefined): boolean {
  const link = url?.trim() ?? '';
  if (!/^https?:\/\//i.test(link)) return false;
  return playerCanPlay(link) || extractYouTubeId(link) !== undefined;
}
