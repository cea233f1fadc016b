import { letterOf } from '../../model';

/** A US Letter page is 612 points wide; the report's pages have 60 points either side. */
export const PAGE_WIDTH = 612;
export const PAGE_SIDE_PADDING = 60;
export const TEXT_WIDTH = PAGE_WIDTH - 2 * PAGE_SIDE_PADDING;

/** Question blocks and rows estimated below these heights are kept on one page. */
export const KEEP_QUESTION_BELOW = 640;
export const KEEP_CHECKLIST_ROW_UP_TO = 550;

/**
 * The height of plain text laid out at `fontSize` with line height 1.5, reckoning each character
 * at half the font size, over the page's text width.
 */
export function estimateTextHeight(characters: number, fontSize = 11, width = TEXT_WIDTH): number {
  if (characters <= 0) return 0;
  const perLine = Math.max(1, Math.floor(width / (fontSize * 0.5)));
  return Math.ceil(characters / perLine) * fontSize * 1.5;
}

const TALL_ANSWERS: Record<string, number> = {
  WordSearchField: 440,
  HangmanField: 180,
  CountdownField: 180,
  NumberField: 180,
  DateField: 180,
  DateRangeField: 180,
  SliderField: 180,
  CheckboxField: 180,
};

export interface QuestionBlockMeasure {
  type: string;
  /** Characters of the label, helper text and printed answer. */
  characters: number;
  criteria: number;
  /** Whether the block holds a table, an image or a list, which may need to break. */
  hasBreakableContent: boolean;
}

/** The estimated height of a question's block: a frame, its text, its criteria and its answer's own room. */
export const questionBlockHeight = ({ type, characters, criteria }: QuestionBlockMeasure) =>
  80 + Math.ceil(Math.max(0, characters) / 65) * 18 + 36 * Math.max(0, criteria) + (TALL_ANSWERS[type] ?? 0);

/** Whether a question's block stays on one page rather than breaking across two. */
export const keepQuestionTogether = (measure: QuestionBlockMeasure) => !measure.hasBreakableContent && questionBlockHeight(measure) < KEEP_QUESTION_BELOW;

export interface ChecklistRowMeasure {
  characters: number;
  paragraphs: number;
  isImageElement: boolean;
  hasImageOrTable: boolean;
}

export const checklistRowHeight = ({ characters, paragraphs }: Pick<ChecklistRowMeasure, 'characters' | 'paragraphs'>) =>
  Math.ceil(Math.max(0, characters) / 40) * 17 + 10 * Math.max(0, paragraphs) + 20;

/** An image element's row always stays on one page; other rows unless they hold pictures or tables or are too tall. */
export const keepChecklistRow = (row: ChecklistRowMeasure) =>
  row.isImageElement || (!row.hasImageOrTable && checklistRowHeight(row) <= KEEP_CHECKLIST_ROW_UP_TO);

export type ListKind = 'bullet' | 'decimal' | 'lowerAlpha' | 'upperAlpha';

/**
 * How an HTML list is numbered, from its class or `type`: letters in either case, bullets for an
 * unordered list, digits otherwise (roman lists too).
 */
export function listKindOf(tag: 'ol' | 'ul', className: string | null | undefined, type: string | null | undefined): ListKind {
  if (tag === 'ul') return 'bullet';
  const classes = (className ?? '').split(/\s+/);
  if (type === 'a' || classes.some((name) => /lower-?alpha/i.test(name))) return 'lowerAlpha';
  if (type === 'A' || classes.some((name) => /upper-?alpha/i.test(name))) return 'upperAlpha';
  return 'decimal';
}

/** The marker of the list's item counted from `start` (1 unless the list says otherwise). */
export function listMarker(kind: ListKind, position: number): string {
  if (kind === 'bullet') return '•';
  if (kind === 'decimal') return `${position}. `;
  const letters = letterOf(Math.max(0, position - 1));
  return `${kind === 'upperAlpha' ? letters.toUpperCase() : letters}. `;
}

/** A printed date range: "?" for a missing start, "—" for a missing end. */
export const dateRangeText = (from: string | undefined, to: string | undefined) => `${from || '?'} – ${to || '—'}`;
