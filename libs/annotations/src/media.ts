import { getDomainWithoutSuffix } from 'tldts';

/** What a link points at, by its file extension or its site. */
export const MEDIA_TYPE = {
  IMAGE: 'IMAGE',
  PDF: 'PDF',
  VIDEO: 'VIDEO',
  AUDIO: 'AUDIO',
  EXTERNAL: 'EXTERNAL',
} as const;
export type MediaType = (typeof MEDIA_TYPE)[keyof typeof MEDIA_TYPE];

export interface MediaKind {
  type: MediaType;
  /** A label for people: the extension in capitals, or the site. */
  format: string;
}

/** Width over height of a landscape video, and of a short (a portrait video of the video site). */
export const VIDEO_RATIO = 16 / 9;
export const SHORTS_RATIO = 9 / 16;
/** The height of the web view's audio player bar, in CSS pixels. */
export const AUDIO_BAR_HEIGHT = 54;

const EXTENSIONS: Record<string, MediaType> = {
  jpg: 'IMAGE',
  jpeg: 'IMAGE',
  png: 'IMAGE',
  gif: 'IMAGE',
  webp: 'IMAGE',
  pdf: 'PDF',
  mp4: 'VIDEO',
  webm: 'VIDEO',
  avi: 'VIDEO',
  mov: 'VIDEO',
  flv: 'VIDEO',
  wmv: 'VIDEO',
  wav: 'AUDIO',
  mp3: 'AUDIO',
  m4a: 'AUDIO',
};

/** The host part of a link as typed: the third "/" part after a scheme, else the first part. */
function hostOf(url: string): string {
  const part = url.includes('//') ? (url.split('/')[2] ?? '') : (url.split('/')[0] ?? '');
  return part.split('?')[0].split('#')[0].split(':')[0].toLowerCase();
}

export function checkURLForMediaType(url: string | null | undefined): MediaKind | undefined {
  if (!url) return undefined;
  const path = url.split(/[?#]/)[0];
  const dot = path.lastIndexOf('.');
  const extension = dot >= 0 ? path.slice(dot + 1).toLowerCase() : '';
  const byExtension = EXTENSIONS[extension];
  if (byExtension) return { type: byExtension, format: extension.toUpperCase() };
  const site = getDomainWithoutSuffix(hostOf(url));
  if (site === 'youtube' || site === 'youtu') return { type: 'VIDEO', format: 'YouTube Video' };
  if (site === 'vimeo') return { type: 'VIDEO', format: 'Vimeo Video' };
  return { type: 'EXTERNAL', format: 'External Resource' };
}

// The video site's main host and its short-link host, not preceded by more of a host name (so a
// look-alike such as "notyoutube.com" is not taken for it).
const ID_PATTERN =
  /(?<![\w-])(?:youtube\.com\/(?:watch\?(?:v=|[^#]*?&v=)|(?:embed|v|shorts)\/)|youtu\.be\/)([A-Za-z0-9_-]{11})/i;
const SHORT_PATTERN = /(?<![\w-])youtube\.com\/shorts\/[A-Za-z0-9_-]{11}/i;

export function extractYouTubeId(url: string | null | undefined): string | undefined {
  return url ? ID_PATTERN.exec(url)?.[1] : undefined;
}

export function isYouTubeShort(url: string | null | undefined): boolean {
  return !!url && SHORT_PATTERN.test(url);
}

/** Whether the whole link names an audio file (a query or fragment after it does not count). */
export function isAudioUrl(url: string | null | undefined): boolean {
  return !!url && /\.(wav|mp3|m4a)$/i.test(url);
}

// Shapes of video files as their players report them, shared by every frame for the session.
const measured = new Map<string, number>();
const listeners = new Map<string, Set<(ratio: number) => void>>();

/** Below this a newly measured shape is the same shape. */
const RATIO_EPSILON = 0.001;

export function setMeasuredRatio(url: string, ratio: number): void {
  if (!url || !Number.isFinite(ratio) || ratio <= 0) return;
  const known = measured.get(url);
  if (known !== undefined && Math.abs(known - ratio) < RATIO_EPSILON) return;
  measured.set(url, ratio);
  for (const listener of listeners.get(url) ?? []) listener(ratio);
}

/** Hears every new shape measured for `url`; answers the call that stops listening. */
export function onMeasuredRatio(url: string, listener: (ratio: number) => void): () => void {
  let set = listeners.get(url);
  if (!set) listeners.set(url, (set = new Set()));
  set.add(listener);
  return () => {
    set.delete(listener);
    if (!set.size) listeners.delete(url);
  };
}

/**
 * The width over height a clip's frame keeps, or undefined when it keeps none: an icon, audio, or
 * no data. A plain video file is 16:9 until its player reports its own shape.
 */
export function mediaRatioOf(data: { url?: string | null; variant?: string | null } | null | undefined): number | undefined {
  if (!data || data.variant === 'Icon') return undefined;
  const url = data.url ?? '';
  if (isAudioUrl(url)) return undefined;
  if (isYouTubeShort(url)) return SHORTS_RATIO;
  if (extractYouTubeId(url)) return VIDEO_RATIO;
  return measured.get(url) ?? VIDEO_RATIO;
}

/** The caption of a clip's play button: its description, else what it is and where it lives. */
export function mediaCaption(data: { url?: string | null; description?: string | null }): string {
  const description = data.description?.trim();
  if (description) return description;
  const url = data.url ?? '';
  const youTube = !!extractYouTubeId(url);
  const kind = checkURLForMediaType(url)?.type === 'AUDIO' ? 'Audio' : youTube ? 'YouTube video' : 'Video';
  if (youTube) return kind;
  let host = '';
  try {
    host = new URL(url).hostname.replace(/^www\./i, '');
  } catch {
    // Not a full link: the kind alone.
  }
  return host ? `${kind} · ${host}` : kind;
}

/** A title for an upload taken from its file name: no extension, "_" and "-" read as spaces. */
export function titleFromFileName(name: string): string {
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  return stem.replace(/[_-]+/g, ' ').trim();
}
