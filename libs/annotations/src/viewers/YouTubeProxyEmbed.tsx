import type { CSSProperties } from 'react';
import { buildValues } from '@quillmere/common';

/**
 * The address of the web app's embed page for a video-site id. The video site refuses frames
 * without a valid referrer, which the program's own page scheme cannot give.
 */
export function youTubeEmbedUrl(videoId: string, origin: string = buildValues.WEBAPP_ORIGIN): string {
  return `${origin || window.location.origin}/embed/youtube.html?v=${encodeURIComponent(videoId)}`;
}

/** A video-site clip, played inside the web app's embed page. */
export function YouTubeProxyEmbed({ videoId, style }: { videoId: string; style?: CSSProperties }) {
  return (
    <iframe
      src={youTubeEmbedUrl(videoId)}
      title="YouTube video"
      allow="autoplay; fullscreen; picture-in-picture"
      allowFullScreen
      style={{ border: 0, display: 'block', ...style }}
    />
  );
}
