import type { OverlayAnnotation, Rect } from '@quillmere/data';
import { audienceOf, audiencePatch, commonAudience, reviewPatch, type Audience } from '../notes/audience';
import { canGroup, type GroupCheck } from './groupRules';

/** The height of an item's bar, and its gap to the item. */
export const BAR_HEIGHT = 36;
const BAR_GAP = 6;
/** A bar whose item ends this close to the page's left edge starts at the item's left instead. */
const LEFT_ALIGN_UNDER = 200;

export interface BarPlace {
  top: number;
  /** The bar lies above the frame. */
  above: boolean;
  /** The bar's left edge, when it starts at the frame's left. */
  left?: number;
  /** The bar's right edge, when it ends at the frame's right. */
  right?: number;
}

/**
 * Where an item's bar goes, in page pixels: above the frame when a bar fits there, else below it;
 * ending at the frame's right edge (never past the page), or starting at its left edge when the
 * frame ends near the page's left, so the bar stays on the page.
 */
export function barPlace(frame: Rect, pageWidth: number): BarPlace {
  const right = Math.min(frame.x + frame.width, pageWidth);
  const above = frame.y - BAR_GAP - BAR_HEIGHT >= 0;
  const top = above ? frame.y - BAR_GAP - BAR_HEIGHT : frame.y + frame.height + BAR_GAP;
  return right < LEFT_ALIGN_UNDER ? { top, above, left: Math.max(0, frame.x) } : { top, above, right };
}

/** Who is looking at the bars, as far as sharing goes. */
export interface Viewer {
  userId: string;
  cloudId: string | undefined;
  /** The user teaches the cloud the book was opened from. */
  isTrainer: boolean;
  /** A student outside a cloud they teach: their move to the cloud is reviewed first. */
  isStudent: boolean;
  /** The cloud has a teacher besides the user. */
  hasTeachers: boolean;
}

/**
 * The item shared with the audience, stamped as changed now; none when there is nothing to write
 * (the item was deleted meanwhile, or already has that audience).
 */
export function withAudience<T extends OverlayAnnotation>(item: T | null, audience: Audience, viewer: Viewer, now: string): T | null {
  if (!item || item.deleted || audienceOf(item, viewer.cloudId) === audience) return null;
  return {
    ...item,
    ...audiencePatch(item, audience, viewer.cloudId),
    ...reviewPatch(item, audience, viewer.cloudId, viewer.isStudent),
    clientUpdated: now,
  };
}

export interface MultiBarOffer {
  /** Every item is the user's own, so the user may say who sees them. */
  audience: boolean;
  group: GroupCheck;
  /** Every item is the user's own, or the user teaches the cloud. */
  remove: boolean;
}

/** What the bar of several selected items offers. */
export function multiBarOffer(items: readonly OverlayAnnotation[], viewer: Viewer): MultiBarOffer {
  const own = items.length > 0 && items.every((item) => item.author === viewer.userId);
  return { audience: own, group: canGroup(items, viewer.userId), remove: own || viewer.isTrainer };
}

/** The audience shown for several items: theirs when they share one, else Private. */
export function shownAudience(items: readonly OverlayAnnotation[], cloudId: string | undefined): Audience {
  const common = commonAudience(items, cloudId);
  return common === 'mixed' ? 'private' : common;
}

export const groupHint = (recolours: boolean): string =>
  recolours ? 'Make them one drawing, in the first one’s colour and width' : 'Make them one drawing';
