import ReactPlayer from 'react-player';
import type { ComponentProps } from 'react';
import { fileCacheHost } from './host';
import { playerMimeType } from './mediaTypes';
import { resolveVessaMediaUrl } from './mediaUrls';
import { isMediaBytes, useObjectUrl, useResolvedUrl, type MediaBytes } from './useObjectUrl';

type PlayerSource = string | { src: string } | ReadonlyArray<string | { src: string }> | MediaBytes;

export type VessaPlayerProps = Omit<ComponentProps<typeof ReactPlayer>, 'src'> & {
  /** A URL, a list of URLs or sources (the first is played), a source object, or the bytes. */
  src?: PlayerSource;
};

/** Reduces the player's source property to the one URL that is played. */
export function singlePlayerUrl(src: PlayerSource | undefined): string | undefined {
  if (src === undefined || src === null || isMediaBytes(src)) return undefined;
  if (typeof src === 'string') return src;
  if (Array.isArray(src)) {
    const first = src[0];
    return typeof first === 'string' ? first : first?.src;
  }
  return (src as { src: string }).src;
}

/** Whether the media player can play a link (files of the common types, and the sites it knows). */
export function playerCanPlay(url: string): boolean {
  return ReactPlayer.canPlay?.(url) ?? false;
}

const resolvePlayable = (src: string) => resolveVessaMediaUrl(src, playerMimeType(src));
// The player waits for the resolution, which is instant for a source already resolved.
const notYet = () => undefined;

/** The media player, with its URL served from the file cache inside the shell. */
export function VessaPlayer({ src, ...rest }: VessaPlayerProps) {
  const inShell = fileCacheHost() !== undefined;
  const bytes = isMediaBytes(src) ? src : undefined;
  const bytesUrl = useObjectUrl(bytes);
  const { url } = useResolvedUrl(singlePlayerUrl(src), inShell ? resolvePlayable : undefined, notYet);
  return <ReactPlayer {...rest} src={bytes ? bytesUrl : url} />;
}
