import createDOMPurify from 'dompurify';
import { Image, Text, View } from '@react-pdf/renderer';
import type { ComponentProps, ReactElement, ReactNode } from 'react';
import { readInlineStyle, type PdfTextStyle } from './inlineStyle';
import { estimateTextHeight, listKindOf, listMarker, TEXT_WIDTH } from './layoutRules';
import { columnWidths, placeTableCells } from './tableGrid';

const ALLOWED_TAGS = [
  'blockquote', 'img', 'head', 'style', 'div', 'p', 'br', 'strong', 'em', 'u', 's', 'span', 'b', 'i',
  'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'table', 'colgroup', 'col', 'thead', 'tbody', 'tfoot', 'tr', 'td', 'th', 'ol', 'ul', 'li',
];
const ALLOWED_ATTR = ['src', 'alt', 'style', 'colspan', 'rowspan', 'width', 'height', 'align', 'valign', 'class', 'type', 'start', 'value'];
const BLOCK_TAGS = new Set(['P', 'DIV', 'BLOCKQUOTE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'UL', 'OL', 'TABLE', 'IMG']);
const SKIPPED_TAGS = new Set(['HEAD', 'STYLE', 'COLGROUP', 'COL']);
const HEADING_SIZE: Record<string, number | undefined> = { H1: 18, H2: 16, H3: 14 };
/** A list item or spanning row taller than this may break across pages. */
const KEEP_UP_TO = 600;
const IMAGE_BOX = 300;

/** One style of the writer (not a list of them). */
type Style = Exclude<NonNullable<ComponentProps<typeof View>['style']>, readonly unknown[]> & PdfTextStyle;

export interface HtmlToPdfOptions {
  /** The window whose parser and sanitiser read the HTML; the page's own by default. */
  window?: Window & typeof globalThis;
}

interface Context {
  inCell: boolean;
  level: number;
}

const fold = (text: string) => text.replace(/\s+/g, ' ');
const pixels = (value: string | null) => (value && /^\d+(\.\d+)?$/.test(value.trim()) ? Number(value) * 0.75 : undefined);

function elementStyle(element: Element, inherited: Style): Style {
  const style: Style = { ...inherited, ...readInlineStyle(element.getAttribute('style')) };
  if (['B', 'STRONG', 'TH'].includes(element.tagName)) style.fontWeight = 'bold';
  if (['I', 'EM'].includes(element.tagName)) style.fontStyle = 'italic';
  if (element.tagName === 'U') style.textDecoration = 'underline';
  if (element.tagName === 'S') style.textDecoration = 'line-through';
  const align = element.getAttribute('align');
  if (align === 'center' || align === 'right' || align === 'left') style.textAlign = align;
  return style;
}

/** Only what a run of text takes from its surroundings: block spacing and padding stay on the block. */
function textOnly(style: Style): Style {
  const rest = { ...style };
  for (const key of ['padding', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'] as const) delete rest[key];
  return rest;
}

class PdfConverter {
  private key = 0;
  private readonly next = () => `h${this.key++}`;

  /** Inline content as the children of one Text: strings and nested styled Texts. */
  private runs(nodes: readonly Node[], style: Style, context: Context): ReactNode[] {
    const out: ReactNode[] = [];
    for (const node of nodes) {
      if (node.nodeType === 3) {
        const text = fold(node.textContent ?? '');
        if (text) out.push(text);
        continue;
      }
      if (node.nodeType !== 1) continue;
      const element = node as Element;
      if (SKIPPED_TAGS.has(element.tagName)) continue;
      if (element.tagName === 'BR') out.push(context.inCell ? ' ' : '\n');
      else {
        const inner = elementStyle(element, {});
        out.push(
          <Text key={this.next()} style={textOnly(inner)}>
            {this.runs([...element.childNodes], style, context)}
          </Text>,
        );
      }
    }
    return out;
  }

  blocks(container: Element, style: Style, context: Context): ReactElement[] {
    const out: ReactElement[] = [];
    let pending: Node[] = [];
    const flush = () => {
      const blank = pending.every((node) => node.nodeType !== 1 && !(node.textContent ?? '').trim());
      if (!blank) {
        const children = this.runs(pending, style, context);
        // A paragraph's own leading and trailing blanks never print.
        if (typeof children[0] === 'string') children[0] = children[0].trimStart();
        const last = children.length - 1;
        if (typeof children[last] === 'string') children[last] = (children[last] as string).trimEnd();
        out.push(
          <Text key={this.next()} style={textOnly(style)}>
            {children}
          </Text>,
        );
      }
      pending = [];
    };
    for (const node of container.childNodes) {
      const element = node.nodeType === 1 ? (node as Element) : null;
      if (element && SKIPPED_TAGS.has(element.tagName)) continue;
      if (!element || !BLOCK_TAGS.has(element.tagName)) {
        pending.push(node);
        continue;
      }
      flush();
      out.push(this.block(element, style, context));
    }
    flush();
    return out;
  }

  private block(element: Element, inherited: Style, context: Context): ReactElement {
    const style = elementStyle(element, inherited);
    const tag = element.tagName;
    if (/^H[1-6]$/.test(tag)) {
      const fontSize = HEADING_SIZE[tag] ?? style.fontSize;
      return (
        <View key={this.next()} style={{ marginTop: 8, marginBottom: 5 }} minPresenceAhead={32}>
          {this.blocks(element, { ...style, fontWeight: 'bold', ...(fontSize ? { fontSize } : {}) }, context)}
        </View>
      );
    }
    if (tag === 'UL' || tag === 'OL') return this.list(element, style, context);
    if (tag === 'TABLE') return this.table(element, style);
    if (tag === 'IMG') return this.image(element);
    const blockStyle = {
      marginBottom: context.inCell ? 4 : 10,
      ...(style.padding !== undefined ? { padding: style.padding } : {}),
      ...(style.backgroundColor ? { backgroundColor: style.backgroundColor } : {}),
      ...(tag === 'BLOCKQUOTE' ? { borderLeftWidth: 2, borderLeftColor: '#b0bac5', paddingLeft: 10 } : {}),
    };
    return (
      <View key={this.next()} style={blockStyle}>
        {this.blocks(element, style, context)}
      </View>
    );
  }

  private image(element: Element): ReactElement {
    const width = Math.min(pixels(element.getAttribute('width')) ?? IMAGE_BOX, IMAGE_BOX);
    const height = Math.min(pixels(element.getAttribute('height')) ?? IMAGE_BOX, IMAGE_BOX);
    return <Image key={this.next()} src={element.getAttribute('src') ?? ''} style={{ maxWidth: width, maxHeight: height, objectFit: 'contain', marginBottom: 6 }} />;
  }

  private list(list: Element, style: Style, context: Context): ReactElement {
    const kind = listKindOf(list.tagName.toLowerCase() as 'ol' | 'ul', list.getAttribute('class'), list.getAttribute('type'));
    const start = Number.parseInt(list.getAttribute('start') ?? '', 10);
    let position = Number.isInteger(start) ? start : 1;
    const items = [...list.children].filter((child) => child.tagName === 'LI');
    const inner = { ...context, level: context.level + 1 };
    return (
      <View key={this.next()} style={{ marginLeft: 12, marginBottom: context.level === 0 ? 10 : 0 }}>
        {items.map((item) => {
          const value = Number.parseInt(item.getAttribute('value') ?? '', 10);
          if (Number.isInteger(value)) position = value;
          const marker = listMarker(kind, position++);
          const tall = estimateTextHeight(fold(item.textContent ?? '').length, style.fontSize ?? 11) > KEEP_UP_TO;
          return (
            <View key={this.next()} style={{ flexDirection: 'row' }} wrap={tall}>
              <Text style={{ ...textOnly(style), width: 24 }}>{marker}</Text>
              <View style={{ flex: 1 }}>{this.blocks(item, style, inner)}</View>
            </View>
          );
        })}
      </View>
    );
  }

  private table(table: Element, style: Style): ReactElement {
    const rowElements = [...table.querySelectorAll('tr')].filter((row) => row.closest('table') === table);
    const grid = placeTableCells(
      rowElements.map((row) =>
        [...row.children]
          .filter((cell) => cell.tagName === 'TD' || cell.tagName === 'TH')
          .map((element) => ({
            element,
            colSpan: Number(element.getAttribute('colspan')) || 1,
            rowSpan: Number(element.getAttribute('rowspan')) || 1,
            width: element.getAttribute('width') ?? (/(?:^|;)\s*width\s*:\s*([^;]+)/i.exec(element.getAttribute('style') ?? '')?.[1] ?? null),
          })),
      ),
    );
    const widths = columnWidths(grid, TEXT_WIDTH);
    const leadingEmpty = (row: number) => grid.rows.slice(0, row + 1).every((slots) => slots.every(({ placed }) => !(placed.cell.element.textContent ?? '').trim()));
    return (
      <View key={this.next()} style={{ marginTop: 8, marginBottom: 28 }}>
        {grid.rows.map((slots, rowIndex) => {
          const spans = slots.some(({ placed }) => placed.rowSpan > 1);
          const rowText = slots.map(({ placed }) => placed.cell.element.textContent ?? '').join('');
          const keep = spans && estimateTextHeight(rowText.length) < KEEP_UP_TO;
          return (
            <View key={this.next()} style={{ flexDirection: 'row' }} wrap={!keep}>
              {slots.map(({ placed, showsContent }) => {
                const element = placed.cell.element;
                const header = element.tagName === 'TH';
                const cellStyle = elementStyle(element, textOnly(style));
                const dark = header && typeof cellStyle.backgroundColor === 'string' && isDark(cellStyle.backgroundColor);
                const empty = !(element.textContent ?? '').trim() && !element.querySelector('img');
                const minHeight = leadingEmpty(rowIndex) ? 140 : empty ? 24 : 56;
                const width = widths.slice(placed.column, placed.column + placed.colSpan).reduce((a, b) => a + b, 0);
                return (
                  <View
                    key={this.next()}
                    style={{
                      width,
                      minHeight,
                      padding: cellStyle.padding ?? 7,
                      borderColor: '#000000',
                      borderRightWidth: 1,
                      borderBottomWidth: 1,
                      borderLeftWidth: placed.column === 0 ? 1 : 0,
                      borderTopWidth: rowIndex === 0 ? 1 : 0,
                      backgroundColor: cellStyle.backgroundColor ?? (header ? '#f0f0f0' : undefined),
                    }}
                  >
                    {showsContent ? this.blocks(element, { ...cellStyle, ...(header ? { fontWeight: 'bold' } : {}), ...(dark ? { color: '#ffffff' } : {}) }, { inCell: true, level: 0 }) : null}
                  </View>
                );
              })}
            </View>
          );
        })}
      </View>
    );
  }
}

/** Whether text on this background needs to be white: a "#rgb"/"#rrggbb" colour of low luminance. */
function isDark(color: string): boolean {
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(color.trim())?.[1];
  if (!hex) return false;
  const full = hex.length === 3 ? [...hex].map((digit) => digit + digit).join('') : hex;
  const [r, g, b] = [0, 2, 4].map((offset) => Number.parseInt(full.slice(offset, offset + 2), 16));
  return 0.299 * r! + 0.587 * g! + 0.114 * b! < 128;
}

/** One cleaner per window: a report reads a thousand pieces of HTML, and making a cleaner is the costly part. */
const purifiers = new WeakMap<Window, ReturnType<typeof createDOMPurify>>();
function purifierFor(view: Window & typeof globalThis) {
  let purifier = purifiers.get(view);
  if (!purifier) {
    purifier = createDOMPurify(view);
    purifiers.set(view, purifier);
  }
  return purifier;
}

/**
 * Layout elements for assessment HTML in the report: sanitised, then paragraphs, headings,
 * quotes, lists with their markers, tables on their grid with row and column spans, and pictures.
 * Empty input gives nothing; HTML that cannot be read prints as its text.
 */
export function htmlToPdfElements(html: string | null | undefined, baseStyle: Style = {}, options: HtmlToPdfOptions = {}): ReactElement[] {
  if (!html || !html.trim()) return [];
  const view = options.window ?? window;
  try {
    const clean = purifierFor(view).sanitize(html, { ALLOWED_TAGS, ALLOWED_ATTR, KEEP_CONTENT: true, WHOLE_DOCUMENT: false });
    const body = new view.DOMParser().parseFromString(`<body>${clean}</body>`, 'text/html').body;
    return new PdfConverter().blocks(body, baseStyle, { inCell: false, level: 0 });
  } catch {
    const text = fold(html.replace(/<[^>]*>/g, ' ')).trim();
    return text ? [<Text key="text" style={textOnly(baseStyle)}>{text}</Text>] : [];
  }
}

/** The text of HTML with its white space folded, read by the same window as the layout. */
export function htmlToPdfText(html: string | null | undefined, options: HtmlToPdfOptions = {}): string {
  if (!html) return '';
  const view = options.window ?? window;
  return fold(new view.DOMParser().parseFromString(html, 'text/html').body.textContent ?? '').trim();
}
