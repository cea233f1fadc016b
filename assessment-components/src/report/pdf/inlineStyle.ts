import { PDF_FONT_FAMILY } from './fonts';

/** The writer's style of a piece of printed HTML: the subset of properties the report reads. */
export interface PdfTextStyle {
  color?: string;
  backgroundColor?: string;
  fontWeight?: 'bold' | 'normal';
  fontStyle?: 'italic' | 'normal';
  fontFamily?: string[];
  textAlign?: 'left' | 'right' | 'center' | 'justify';
  textDecoration?: 'underline' | 'line-through' | 'none';
  fontSize?: number;
  padding?: number;
  paddingTop?: number;
  paddingRight?: number;
  paddingBottom?: number;
  paddingLeft?: number;
}

/** A length in points: pixels at 0.75, points as they are, ems of the 11-point base text. */
export function lengthInPoints(value: string): number | undefined {
  const match = /^\s*(-?\d*\.?\d+)\s*(px|pt|em|rem)?\s*$/i.exec(value);
  if (!match) return undefined;
  const number = Number(match[1]);
  const unit = (match[2] ?? 'px').toLowerCase();
  const points = unit === 'pt' ? number : unit === 'em' || unit === 'rem' ? number * 11 : number * 0.75;
  return Number.isFinite(points) && points >= 0 ? points : undefined;
}

/**
 * The face printed HTML asks for: Times and Courier keep the writer's built-in faces, anything
 * else is Lato. The built-in faces only encode Western European characters, so the embedded faces
 * follow them and print whatever they lack.
 */
export function fontFamilyOf(cssFamily: string): string[] {
  const family = cssFamily.toLowerCase();
  if (/times/.test(family)) return ['Times-Roman', ...PDF_FONT_FAMILY];
  if (/courier/.test(family)) return ['Courier', ...PDF_FONT_FAMILY];
  return PDF_FONT_FAMILY;
}

const ALIGNMENTS = new Set(['left', 'right', 'center', 'justify']);
const PADDING_SIDES = { 'padding-top': 'paddingTop', 'padding-right': 'paddingRight', 'padding-bottom': 'paddingBottom', 'padding-left': 'paddingLeft' } as const;

/** Reads an element's `style` attribute; properties the report does not print, and values it cannot read, are left out. */
export function readInlineStyle(style: string | null | undefined): PdfTextStyle {
  const out: PdfTextStyle = {};
  for (const declaration of (style ?? '').split(';')) {
    const colon = declaration.indexOf(':');
    if (colon < 0) continue;
    const property = declaration.slice(0, colon).trim().toLowerCase();
    const value = declaration.slice(colon + 1).replace(/!important/i, '').trim();
    if (!value) continue;
    const lower = value.toLowerCase();
    if (property === 'color') out.color = value;
    else if (property === 'background-color' || property === 'background') out.backgroundColor = value;
    else if (property === 'font-weight') out.fontWeight = lower === 'bold' || lower === 'bolder' || Number(lower) >= 600 ? 'bold' : 'normal';
    else if (property === 'font-style') out.fontStyle = lower === 'italic' || lower === 'oblique' ? 'italic' : 'normal';
    else if (property === 'font-family') out.fontFamily = fontFamilyOf(value);
    else if (property === 'text-align' && ALIGNMENTS.has(lower)) out.textAlign = lower as PdfTextStyle['textAlign'];
    else if (property === 'text-decoration' || property === 'text-decoration-line') {
      out.textDecoration = lower.includes('underline') ? 'underline' : lower.includes('line-through') ? 'line-through' : 'none';
    } else if (property === 'font-size') {
      const size = lengthInPoints(value);
      if (size !== undefined && size > 0) out.fontSize = size;
    } else if (property === 'padding') {
      const size = lengthInPoints(value.split(/\s+/)[0]);
      if (size !== undefined) out.padding = size;
    } else if (property in PADDING_SIDES) {
      const size = lengthInPoints(value);
      if (size !== undefined) out[PADDING_SIDES[property as keyof typeof PADDING_SIDES]] = size;
    }
  }
  return out;
}
