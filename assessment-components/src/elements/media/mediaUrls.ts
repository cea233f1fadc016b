import type { UploadDoc } from '../../model';

/** A stored reference to a file: the element's document with that id, else the id itself as the address. */
export function resolveMedia(uploadId: unknown, docs: readonly UploadDoc[] | undefined): { url?: string; name: string } {
  if (typeof uploadId !== 'string' || uploadId === '') return { name: '' };
  const doc = docs?.find((candidate) => candidate.id === uploadId);
  return { url: doc?.presignedURL || uploadId, name: doc?.origFileName || uploadId };
}

const parse = (url: string): URL | undefined => {
  try {
    return new URL(/^[a-z][a-z0-9+.-]*:/i.test(url) ? url : `https://${url.replace(/^\/\//, '')}`);
  } catch {
    return undefined;
  }
};

/** An address the page may load into a frame, a video or a link: http and https only. */
export function webUrl(url: unknown): string | undefined {
  if (typeof url !== 'string' || url.trim() === '') return undefined;
  try {
    const parsed = new URL(url.trim());
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : undefined;
  } catch {
    return undefined;
  }
}

/** A picture's address: web addresses and inline data. */
export const pictureUrl = (url: unknown) => (typeof url === 'string' && /^data:image\//i.test(url.trim()) ? url.trim() : webUrl(url));

const YOUTUBE_HOSTS = new Set(['youtube.com', 'www.youtube.com', 'm.youtube.com', 'youtube-nocookie.com', 'www.youtube-nocookie.com']);
const YOUTUBE_SHORT_HOSTS = new Set(['youtu.be', 'www.youtu.be']);
const VIMEO_HOSTS = new Set(['vimeo.com', 'www.vimeo.com', 'player.vimeo.com']);
const VIDEO_ID = /^[A-Za-z0-9_-]{11}$/;

export type VideoSite = 'youtube' | 'vimeo';

/** Which public video site an absolute or scheme-less address is on, when it has a path there. */
export function videoSiteOf(url: unknown): VideoSite | undefined {
  if (typeof url !== 'string') return undefined;
  const parsed = parse(url.trim());
  if (!parsed || !['http:', 'https:'].includes(parsed.protocol) || parsed.pathname.length <= 1) return undefined;
  const host = parsed.hostname.toLowerCase();
  if (YOUTUBE_HOSTS.has(host) || YOUTUBE_SHORT_HOSTS.has(host)) return 'youtube';
  if (VIMEO_HOSTS.has(host)) return 'vimeo';
  return undefined;
}

/** The 11-character id of a YouTube watch, short, embed or short-link address. */
export function youTubeIdOf(url: unknown): string | undefined {
  if (typeof url !== 'string') return undefined;
  const parsed = parse(url.trim());
  if (!parsed) return undefined;
  const host = parsed.hostname.toLowerCase();
  let id: string | null | undefined;
  if (YOUTUBE_SHORT_HOSTS.has(host)) id = parsed.pathname.split('/')[1];
  else if (YOUTUBE_HOSTS.has(host)) {
    const [, first, second] = parsed.pathname.split('/');
    id = first === 'watch' ? parsed.searchParams.get('v') : ['embed', 'shorts', 'v', 'live'].includes(first) ? second : undefined;
  }
  return id && VIDEO_ID.test(id) ? id : undefined;
}

/**
 * An embedded page's address with the two video sites' page links made into their players' own
 * addresses: a YouTube watch or short link into its embed address, a Vimeo page into its player.
 * Anything else is returned unchanged.
 */
export function rewriteEmbedUrl(url: string): string {
  const parsed = parse(url.trim());
  if (!parsed) return url;
  const host = parsed.hostname.toLowerCase();
  if (YOUTUBE_SHORT_HOSTS.has(host) || (YOUTUBE_HOSTS.has(host) && parsed.pathname === '/watch')) {
    const id = YOUTUBE_SHORT_HOSTS.has(host) ? parsed.pathname.split('/')[1] : parsed.searchParams.get('v');
    if (id && VIDEO_ID.test(id)) return `https://www.youtube.com/embed/${id}`;
  }
  if ((host === 'vimeo.com' || host === 'www.vimeo.com') && /^\/\d+/.test(parsed.pathname)) return `https://player.vimeo.com/video/${/^\/(\d+)/.exec(parsed.pathname)![1]}`;
  return url;
}

/**
 * The frame address that plays a YouTube video. The video site refuses frames without a valid
 * referrer, which the program's own page scheme cannot give, so the video plays inside the
 * embed page of the web app's origin.
 */
export function youTubeFrameUrl(id: string, webAppOrigin: string): string {
  return `${webAppOrigin || window.location.origin}/embed/youtube.html?v=${encodeURIComponent(id)}`;
}
