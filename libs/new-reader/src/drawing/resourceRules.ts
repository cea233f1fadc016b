import { isAudioUrl } from '@quillmere/annotations';
import type { Rect } from '@quillmere/data';
import { round2 } from './strokeGeometry';

interface Size {
  width: number;
  height: number;
}

export const IMAGE_SIZE: Size = { width: 240, height: 180 };
/** 16:9, the shape of an embedded video. */
export const VIDEO_SIZE: Size = { width: 320, height: 180 };
/** Audio on the page is a player bar. */
export const AUDIO_SIZE: Size = { width: 300, height: 54 };
export const ICON_SIZE: Size = { width: 40, height: 40 };
/** An icon sits this far from the page's right edge. */
export const ICON_EDGE_GAP = 14;
const CLIP_SIDE = 320;
const PAGE_SHARE = 0.8;

/** A clip's frame for its shape (width over height): 320 on its long side. */
function clipSize(ratio: number): Size {
  return ratio >= 1 ? { width: CLIP_SIDE, height: CLIP_SIDE / ratio } : { width: CLIP_SIDE * ratio, height: CLIP_SIDE };
}

const knownRatio = (ratio: number | undefined): ratio is number => ratio !== undefined && Number.isFinite(ratio) && ratio > 0;

interface Resource {
  type: string;
  data: { rect?: Rect; url?: string; variant?: string };
}

/** Where a new image or clip goes on a page: its size (shrunk to fit), centred, an icon at the right. */
export function placeResource<T extends Resource>(anno: T, page: Size, ratio?: number): T {
  const isClip = anno.type === 'Media';
  const icon = isClip && anno.data.variant === 'Icon';
  let size = isClip ? (knownRatio(ratio) ? clipSize(ratio) : VIDEO_SIZE) : IMAGE_SIZE;
  if (icon) size = ICON_SIZE;
  else if (isClip && isAudioUrl(anno.data.url)) size = AUDIO_SIZE;
  const own = anno.data.rect;
  if (!icon && own && own.width > 0 && own.height > 0) size = { width: own.width, height: own.height };
  const shrink = Math.min(1, (PAGE_SHARE * page.width) / size.width, (PAGE_SHARE * page.height) / size.height);
  const width = size.width * shrink;
  const height = size.height * shrink;
  const x = icon ? page.width - ICON_EDGE_GAP - width : (page.width - width) / 2;
  const y = (page.height - height) / 2;
  const rect = { x: round2(x), y: round2(y), width: round2(width), height: round2(height) };
  return { ...anno, data: { ...anno.data, rect } };
}

/** A clip's frame after switching between on the page and as an icon, about the same centre. */
export function rectForVariant(rect: Rect, variant: 'Embedded' | 'Icon', ratio = 16 / 9, audio = false): Rect {
  const size = variant === 'Icon' ? ICON_SIZE : audio ? AUDIO_SIZE : clipSize(knownRatio(ratio) ? ratio : 16 / 9);
  const centreX = rect.x + rect.width / 2;
  const centreY = rect.y + rect.height / 2;
  return {
    x: round2(Math.max(0, centreX - size.width / 2)),
    y: round2(Math.max(0, centreY - size.height / 2)),
    width: round2(size.width),
    height: round2(size.height),
  };
}
