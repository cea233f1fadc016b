import { personName, type NamedPerson } from '@quillmere/common';
import { audienceOf, type Sharing } from './audience';

/**
 * An item's rectangle is in PDF points (1/72 inch) and a highlight's rectangles are in CSS pixels
 * at zoom 1 (1/96 inch); item coordinates are multiplied by this to sort and draw with highlights.
 */
export const ITEM_UNITS = 96 / 72;

/** What a page's margin marker shows. */
export type ItemPip =
  | { kind: 'shared'; audience: 'teachers' | 'class'; status?: 'waiting' | 'sentBack'; comments: number }
  | { kind: 'private'; comments: number }
  | { kind: 'theirs'; comments: number };

export interface PipSubject extends Sharing {
  author?: string;
  moderation?: { status?: string | null } | null;
}

/**
 * The marker of a note or an item: someone else's shows who wrote it; the user's own shows how it
 * is shared in the open cloud. A private one without comments has nothing to show.
 */
export function itemPip(annotation: PipSubject, userId: string | undefined, comments: number, cloudId: string | undefined): ItemPip | undefined {
  if (annotation.author !== userId) return { kind: 'theirs', comments };
  const audience = audienceOf(annotation, cloudId);
  if (audience === 'private') return comments > 0 ? { kind: 'private', comments } : undefined;
  // Only a share with the whole cloud is reviewed.
  const moderation = audience === 'class' ? annotation.moderation?.status : undefined;
  const status = moderation === 'Pending' ? 'waiting' : moderation === 'Rejected' ? 'sentBack' : undefined;
  return status ? { kind: 'shared', audience, status, comments } : { kind: 'shared', audience, comments };
}

/** Two letters for a person with both names, one with one name, "?" with none. */
export function initialsOf(person: NamedPerson | null | undefined): string {
  const first = person?.firstName?.trim()[0] ?? '';
  const last = person?.lastName?.trim()[0] ?? '';
  return (first + last).toUpperCase() || '?';
}

/** A text box's words as plain text: tags removed, non-breaking spaces as spaces, white space collapsed. */
export function plainText(html: string): string {
  return html
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

export interface LabelledItem {
  type?: string | null;
  data?: { text?: unknown; url?: unknown } | null;
}

const AUDIO = /\.(wav|mp3|m4a)$/i;

function typeLabel(item: LabelledItem): string {
  switch (item.type ?? 'Text') {
    case 'Text':
      return 'Highlight';
    case 'Path':
      return 'Drawing';
    case 'OverlayText':
      return 'Text box';
    case 'Rectangle':
    case 'Circle':
      return 'Area highlight';
    case 'Image':
      return 'Image';
    case 'Media': {
      const url = typeof item.data?.url === 'string' ? item.data.url.split(/[?#]/)[0] : '';
      return AUDIO.test(url) ? 'Audio' : 'Video';
    }
    case 'HTML':
      return 'Rich note';
    default:
      return 'Annotation';
  }
}

/** What an item is called in lists: a text box by its words, anything else by its kind. */
export function itemLabel(item: LabelledItem, { withText = true }: { withText?: boolean } = {}): string {
  if (withText && item.type === 'OverlayText' && typeof item.data?.text === 'string') {
    const words = plainText(item.data.text);
    if (words) return words;
  }
  return typeLabel(item);
}

/** The words after the author's name in an item's thread. */
export function itemVerb(item: LabelledItem): string {
  switch (item.type) {
    case 'Path':
      return 'drew this';
    case 'OverlayText':
      return 'wrote this';
    case 'Rectangle':
    case 'Circle':
      return 'highlighted this';
    default:
      return 'added this';
  }
}

export interface LineRect {
  left?: number;
  top?: number;
  x?: number;
  y?: number;
  width: number;
  height: number;
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * One box per line of a highlight, for outlining it. A rectangle joins a line whose vertical
 * centre is less than half the smaller height away from its own, and the line grows to cover it.
 */
export function highlightLines(rects: readonly LineRect[]): Box[] {
  const boxes = rects
    .map((r) => ({ left: r.left ?? r.x ?? 0, top: r.top ?? r.y ?? 0, width: r.width, height: r.height }))
    .filter((b) => b.width > 0 && b.height > 0)
    .sort((a, b) => a.top - b.top || a.left - b.left);
  const lines: Box[] = [];
  for (const box of boxes) {
    const centre = box.top + box.height / 2;
    const line = lines.find((l) => Math.abs(l.top + l.height / 2 - centre) < Math.min(l.height, box.height) / 2);
    if (!line) {
      lines.push({ ...box });
      continue;
    }
    const right = Math.max(line.left + line.width, box.left + box.width);
    const bottom = Math.max(line.top + line.height, box.top + box.height);
    line.left = Math.min(line.left, box.left);
    line.top = Math.min(line.top, box.top);
    line.width = right - line.left;
    line.height = bottom - line.top;
  }
  return lines;
}

/**
 * Markers stand this far apart at least, counted from a first place under the corner button's
 * top, so that none covers another or the corner button.
 */
export const PIP_GAP = 26;
export const PIP_FIRST_TOP = 12;

/** The tops of markers sorted by how far down the page their notes start, at the page's zoom. */
export function pipTops(tops: readonly number[], zoom: number): number[] {
  const placed: number[] = [];
  let previous = PIP_FIRST_TOP;
  for (const top of tops) {
    previous = Math.max(top * zoom, previous + PIP_GAP);
    placed.push(previous);
  }
  return placed;
}

/** "1 comment", "3 comments"; nothing at 0. */
export const commentCount = (n: number) => (n === 0 ? '' : `${n} ${n === 1 ? 'comment' : 'comments'}`);

const commentWords = (n: number) => (n === 0 ? '' : ` ${commentCount(n)}.`);

/** A marker's name, for screen readers and its title. */
export function pipName(pip: ItemPip, item: LabelledItem, author: NamedPerson | null | undefined): string {
  const what = itemLabel(item, { withText: false }).toLowerCase();
  let name: string;
  if (pip.kind === 'theirs') name = `${personName(author) || 'Cloud member'}'s ${what}.`;
  else if (pip.kind === 'private') name = `Your ${what}, private.`;
  else {
    name = `Your ${what}, shared with ${pip.audience === 'class' ? 'the cloud' : 'your teachers'}.`;
    if (pip.status === 'waiting') name += ' Waiting for your teacher.';
    if (pip.status === 'sentBack') name += ' Sent back by your teacher.';
  }
  return name + commentWords(pip.comments);
}
