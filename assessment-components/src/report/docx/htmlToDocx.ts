import createDOMPurify from 'dompurify';
import type { FileChild, INumberingOptions, IRunOptions, ParagraphChild } from 'docx';
import { loadDocx } from '../../elements/wordPieces';
import { listKindOf, type ListKind } from '../pdf/layoutRules';
import { placeTableCells } from '../pdf/tableGrid';
import { DocxImageError, loadDocxImage, type LoadedDocxImage } from './docxImage';
import { columnWidthsByText, DOCX_TEXT_WIDTH } from './docxLayout';

type Docx = Awaited<ReturnType<typeof loadDocx>>;
type NumberingConfig = INumberingOptions['config'][number];

/** What converted HTML adds to a document: its blocks, and the list numberings they refer to. */
export interface DocxBody {
  children: FileChild[];
  numbering: NumberingConfig[];
}

export interface HtmlToDocxOptions {
  /** Fetches a picture; the default loads it fresh from the network. */
  loadImage?: (src: string) => Promise<LoadedDocxImage>;
  /** Prefix of the numbering references, so that several converted pieces can share one document. */
  numberingPrefix?: string;
}

const ALLOWED_TAGS = [
  'blockquote', 'img', 'div', 'p', 'br', 'strong', 'em', 'u', 's', 'span', 'b', 'i', 'a', 'hr',
  'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'section', 'article',
  'table', 'colgroup', 'col', 'thead', 'tbody', 'tfoot', 'tr', 'td', 'th', 'ol', 'ul', 'li',
];
const ALLOWED_ATTR = ['src', 'alt', 'style', 'colspan', 'rowspan', 'width', 'height', 'align', 'valign', 'class', 'type', 'start', 'value', 'href'];

const BLOCK_TAGS = new Set(['P', 'DIV', 'SECTION', 'ARTICLE', 'BLOCKQUOTE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'UL', 'OL', 'TABLE', 'HR']);
const SAFE_LINK = /^(https?:|mailto:)/i;
/** Rows longer than this, or holding a picture or a table, may break across pages. */
const UNSPLIT_ROW_TEXT = 400;

interface Format {
  bold?: boolean;
  italics?: boolean;
  underline?: boolean;
  strike?: boolean;
}

const fold = (text: string) => text.replace(/\s+/g, ' ');

function isBold(element: Element): boolean {
  if (['B', 'STRONG', 'TH'].includes(element.tagName)) return true;
  const weight = (element as HTMLElement).style?.fontWeight ?? '';
  return weight === 'bold' || weight === 'bolder' || Number(weight) >= 600;
}

function formatOf(element: Element, format: Format): Format {
  const next = { ...format };
  if (isBold(element)) next.bold = true;
  if (['I', 'EM'].includes(element.tagName) || /italic|oblique/.test((element as HTMLElement).style?.fontStyle ?? '')) next.italics = true;
  if (element.tagName === 'U' || /underline/.test((element as HTMLElement).style?.textDecoration ?? '')) next.underline = true;
  if (element.tagName === 'S' || /line-through/.test((element as HTMLElement).style?.textDecoration ?? '')) next.strike = true;
  return next;
}

function alignmentOf(docx: Docx, element: Element) {
  const align = ((element as HTMLElement).style?.textAlign || element.getAttribute('align') || '').toLowerCase();
  if (align === 'center') return docx.AlignmentType.CENTER;
  if (align === 'right') return docx.AlignmentType.RIGHT;
  return undefined;
}

const LEVEL_FORMAT: Record<string, keyof Docx['LevelFormat']> = {
  decimal: 'DECIMAL',
  lowerAlpha: 'LOWER_LETTER',
  upperAlpha: 'UPPER_LETTER',
  lowerRoman: 'LOWER_ROMAN',
  upperRoman: 'UPPER_ROMAN',
  bullet: 'BULLET',
};

/** Roman lists keep their numerals in Word (the printed report numbers them with digits). */
function docxListKind(list: Element): ListKind | 'lowerRoman' | 'upperRoman' {
  const type = list.getAttribute('type');
  if (list.tagName === 'OL' && type === 'i') return 'lowerRoman';
  if (list.tagName === 'OL' && type === 'I') return 'upperRoman';
  return listKindOf(list.tagName.toLowerCase() as 'ol' | 'ul', list.getAttribute('class'), type);
}

class Converter {
  readonly numbering: NumberingConfig[] = [];
  private readonly images = new Map<string, Promise<LoadedDocxImage>>();

  constructor(
    private readonly docx: Docx,
    private readonly loadImage: (src: string) => Promise<LoadedDocxImage>,
    private readonly prefix: string,
  ) {}

  private run(text: string, format: Format, extra: Partial<IRunOptions> = {}) {
    const { TextRun, UnderlineType } = this.docx;
    return new TextRun({ text, bold: format.bold, italics: format.italics, strike: format.strike, underline: format.underline ? { type: UnderlineType.SINGLE } : undefined, ...extra });
  }

  private async image(element: Element, format: Format): Promise<ParagraphChild> {
    const src = element.getAttribute('src') ?? '';
    let loading = this.images.get(src);
    if (!loading) this.images.set(src, (loading = this.loadImage(src)));
    try {
      const picture = await loading;
      return new this.docx.ImageRun({ type: picture.type, data: picture.data, transformation: { width: picture.width, height: picture.height } });
    } catch (error) {
      const message = error instanceof DocxImageError ? error.message : 'Unable to load a linked image';
      return this.run(`[${message}]`, { ...format, italics: true }, { color: '666666' });
    }
  }

  /** The runs of inline content; `inCell` turns line breaks into blanks. */
  async inline(nodes: Iterable<Node>, format: Format, inCell: boolean): Promise<ParagraphChild[]> {
    const runs: ParagraphChild[] = [];
    for (const node of nodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        const text = fold(node.textContent ?? '');
        if (text) runs.push(this.run(text, format));
        continue;
      }
      if (node.nodeType !== Node.ELEMENT_NODE) continue;
      const element = node as Element;
      if (element.tagName === 'BR') runs.push(inCell ? this.run(' ', format) : this.run('', format, { break: 1 }));
      else if (element.tagName === 'IMG') runs.push(await this.image(element, format));
      else if (element.tagName === 'A') {
        const href = element.getAttribute('href') ?? '';
        const children = await this.inline(element.childNodes, formatOf(element, format), inCell);
        if (SAFE_LINK.test(href.trim())) runs.push(new this.docx.ExternalHyperlink({ link: href.trim(), children }));
        else runs.push(...children);
      } else runs.push(...(await this.inline(element.childNodes, formatOf(element, format), inCell)));
    }
    return runs;
  }

  private paragraph(children: ParagraphChild[], element: Element | null, inCell: boolean, extra: Record<string, unknown> = {}) {
    return new this.docx.Paragraph({
      children,
      alignment: element ? alignmentOf(this.docx, element) : undefined,
      spacing: { after: inCell ? 80 : 200 },
      ...extra,
    });
  }

  /** The blocks of a container: inline stretches between blocks become paragraphs of their own. */
  async blocks(container: Element, format: Format, inCell: boolean, listLevel = 0): Promise<FileChild[]> {
    const out: FileChild[] = [];
    let pending: Node[] = [];
    const flush = async () => {
      const onlyBlank = pending.every((node) => node.nodeType === Node.TEXT_NODE && !(node.textContent ?? '').trim());
      if (!onlyBlank) out.push(this.paragraph(await this.inline(pending, format, inCell), container, inCell));
      pending = [];
    };
    for (const node of container.childNodes) {
      const element = node.nodeType === Node.ELEMENT_NODE ? (node as Element) : null;
      if (!element || !BLOCK_TAGS.has(element.tagName)) {
        pending.push(node);
        continue;
      }
      await flush();
      out.push(...(await this.block(element, format, inCell, listLevel)));
    }
    await flush();
    return out;
  }

  private async block(element: Element, format: Format, inCell: boolean, listLevel: number): Promise<FileChild[]> {
    const { HeadingLevel, Paragraph, BorderStyle } = this.docx;
    const tag = element.tagName;
    if (/^H[1-6]$/.test(tag)) {
      const heading = tag === 'H1' ? HeadingLevel.HEADING_1 : tag === 'H2' ? HeadingLevel.HEADING_2 : HeadingLevel.HEADING_3;
      return [this.paragraph(await this.inline(element.childNodes, formatOf(element, format), inCell), element, inCell, { heading, keepNext: true, spacing: { before: 200, after: 100 } })];
    }
    if (tag === 'HR') return [new Paragraph({ children: [], border: { bottom: { style: BorderStyle.SINGLE, size: 6, color: 'BFBFBF', space: 1 } }, spacing: { after: 200 } })];
    if (tag === 'UL' || tag === 'OL') return this.list(element, format, inCell, listLevel);
    if (tag === 'TABLE') return [await this.table(element)];
        // p, div, section, article, blockquote: a paragraph of their own inline content, with any blocks inside after it.
    return this.blocks(element, formatOf(element, format), inCell, listLevel);
  }

  private async list(list: Element, format: Format, inCell: boolean, level: number): Promise<FileChild[]> {
    const { LevelFormat, AlignmentType } = this.docx;
    const kind = docxListKind(list);
    const reference = `${this.prefix}list-${this.numbering.length + 1}`;
    const start = Number.parseInt(list.getAttribute('start') ?? '', 10);
    const depth = Math.min(level, 8);
    this.numbering.push({
      reference,
      levels: [
        {
          level: depth,
          format: LevelFormat[LEVEL_FORMAT[kind]!],
          text: kind === 'bullet' ? '•' : `%${depth + 1}.`,
          start: kind !== 'bullet' && Number.isInteger(start) ? start : 1,
          alignment: AlignmentType.LEFT,
          style: { paragraph: { indent: { left: (depth + 1) * 360, hanging: 240 } } },
        },
      ],
    });
    const out: FileChild[] = [];
    for (const item of list.children) {
      if (item.tagName !== 'LI') continue;
      const inlineNodes = [...item.childNodes].filter((node) => !(node.nodeType === Node.ELEMENT_NODE && BLOCK_TAGS.has((node as Element).tagName)));
      out.push(this.paragraph(await this.inline(inlineNodes, format, inCell), item, inCell, { numbering: { reference, level: depth }, spacing: { after: 80 } }));
      for (const child of item.children) {
        if (child.tagName === 'UL' || child.tagName === 'OL') out.push(...(await this.list(child, format, inCell, level + 1)));
        else if (BLOCK_TAGS.has(child.tagName)) out.push(...(await this.block(child, format, inCell, level + 1)));
      }
    }
    return out;
  }

  private async table(table: Element): Promise<FileChild> {
    const { Table, TableRow, TableCell, WidthType, TableLayoutType, VerticalMergeType, BorderStyle, ShadingType } = this.docx;
    const rowElements = [...table.querySelectorAll('tr')].filter((row) => row.closest('table') === table);
    const cellsOf = (row: Element) => [...row.children].filter((cell) => cell.tagName === 'TD' || cell.tagName === 'TH');
    const grid = placeTableCells(
      rowElements.map((row) =>
        cellsOf(row).map((element) => ({ element, colSpan: Number(element.getAttribute('colspan')) || 1, rowSpan: Number(element.getAttribute('rowspan')) || 1 })),
      ),
    );
    const longest = Array.from({ length: grid.columns }, () => 0);
    for (const placed of grid.cells) {
      if (placed.colSpan === 1) longest[placed.column] = Math.max(longest[placed.column]!, fold(placed.cell.element.textContent ?? '').trim().length);
    }
    const widths = columnWidthsByText(longest, DOCX_TEXT_WIDTH);
    const border = { style: BorderStyle.SINGLE, size: 4, color: 'D9D9D9' };
    const borders = { top: border, bottom: border, left: border, right: border };
    const margins = { top: 100, bottom: 100, left: 120, right: 120 };
    // A first row of header cells only repeats on each page as a table head does.
    const firstIsHeader = rowElements[0] !== undefined && cellsOf(rowElements[0]).length > 0 && cellsOf(rowElements[0]).every((cell) => cell.tagName === 'TH');
    const rows = [];
    for (const [index, slots] of grid.rows.entries()) {
      const rowElement = rowElements[index]!;
      const isHeader = rowElement.parentElement?.tagName === 'THEAD' || (index === 0 && firstIsHeader);
      const cells = [];
      for (const { placed, showsContent } of slots) {
        const element = placed.cell.element;
        const header = element.tagName === 'TH';
        const width = widths.slice(placed.column, placed.column + placed.colSpan).reduce((a, b) => a + b, 0);
        const children = showsContent ? await this.blocks(element, header ? { bold: true } : {}, true) : [];
        cells.push(
          new TableCell({
            children: children.length > 0 ? children : [new this.docx.Paragraph({ children: [] })],
            columnSpan: placed.colSpan > 1 ? placed.colSpan : undefined,
            verticalMerge: placed.rowSpan > 1 ? (showsContent ? VerticalMergeType.RESTART : VerticalMergeType.CONTINUE) : undefined,
            width: { size: width, type: WidthType.DXA },
            shading: header ? { fill: 'EDEFF2', type: ShadingType.CLEAR, color: 'auto' } : undefined,
            margins,
            borders,
          }),
        );
      }
      const text = fold(rowElement.textContent ?? '').trim();
      const cantSplit = text.length < UNSPLIT_ROW_TEXT && !rowElement.querySelector('img, table');
      rows.push(new TableRow({ children: cells, tableHeader: isHeader || undefined, cantSplit: cantSplit || undefined }));
    }
    return new Table({ rows, columnWidths: widths, layout: TableLayoutType.FIXED, width: { size: DOCX_TEXT_WIDTH, type: WidthType.DXA } });
  }
}

let purifier: ReturnType<typeof createDOMPurify> | undefined;

/** The sanitised body of `html`, as a detached element. */
function sanitisedBody(html: string): HTMLElement {
  purifier ??= createDOMPurify(window);
  const clean = purifier.sanitize(html, { ALLOWED_TAGS, ALLOWED_ATTR, KEEP_CONTENT: true });
  return new DOMParser().parseFromString(`<body>${clean}</body>`, 'text/html').body;
}

/**
 * Converts assessment HTML into Word blocks: headings, paragraphs (aligned as their style says),
 * numbered and bulleted lists, tables (fixed layout, spans merged, header rows repeated, short rows
 * kept on one page), pictures, rules, bold, italics, underline and links to web and mail addresses.
 * Empty input gives nothing.
 */
export async function htmlToDocx(html: string | null | undefined, options: HtmlToDocxOptions = {}): Promise<DocxBody> {
  if (!html || !html.trim()) return { children: [], numbering: [] };
  const docx = await loadDocx();
  const converter = new Converter(docx, options.loadImage ?? loadDocxImage, options.numberingPrefix ?? '');
  const children = await converter.blocks(sanitisedBody(html), {}, false);
  return { children, numbering: converter.numbering };
}
