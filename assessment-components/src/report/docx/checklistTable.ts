import type { FileChild } from 'docx';
import { loadDocx, plainText } from '../../elements/wordPieces';
import type { ElementInstance } from '../../elements/types';
import { FIELD_GROUP_TYPE, isDisplayType } from '../../model/elementTypes';
import { criteriaOf, labelHtmlOf } from '../../question-views/QuestionFrame';
import { keepChecklistRow } from '../pdf/layoutRules';
import type { DocxBody } from './htmlToDocx';
import { DOCX_TEXT_WIDTH } from './docxLayout';

export const CHECKLIST_HEADINGS = ['During this unit, the learner has demonstrated the following skills:', 'S', 'NYS', 'Comments'] as const;
const SHARES = [62, 10, 10, 18];

/** The checklist's column widths in twips, filling the text width. */
export function checklistColumnWidths(total = DOCX_TEXT_WIDTH): number[] {
  const widths = SHARES.map((share) => Math.floor((total * share) / 100));
  widths[widths.length - 1] = total - widths.slice(0, -1).reduce((a, b) => a + b, 0);
  return widths;
}

const helperOf = (element: ElementInstance) => {
  const helper = (element.extraAttributes as Record<string, unknown> | undefined)?.helperText;
  return typeof helper === 'string' ? plainText(helper) : '';
};

/**
 * The observation checklist as one Word table: a header row repeated on each page, then a row per
 * element (separators left out) with its number, label, helper text and criteria, and empty
 * "S", "NYS" and "Comments" cells to tick and write in. A group is a section of the checklist: a
 * grey row needing no mark. Display elements have no checklist row in Word and fail the document.
 */
export async function docxChecklistTable(elements: readonly ElementInstance[], numbers: ReadonlyMap<string, string>, numberingPrefix = ''): Promise<DocxBody> {
  const { Table, TableRow, TableCell, Paragraph, TextRun, WidthType, TableLayoutType, ShadingType, BorderStyle, LevelFormat, AlignmentType } = await loadDocx();
  const widths = checklistColumnWidths();
  const border = { style: BorderStyle.SINGLE, size: 4, color: '000000' };
  const borders = { top: border, bottom: border, left: border, right: border };
  const margins = { top: 80, bottom: 80, left: 100, right: 100 };
  const reference = `${numberingPrefix}checklist-criteria`;
  const text = (value: string, bold = false) => new Paragraph({ children: [new TextRun({ text: value, bold, size: 20 })] });
  const cell = (column: number, children: InstanceType<typeof Paragraph>[], fill?: string) =>
    new TableCell({ children, width: { size: widths[column]!, type: WidthType.DXA }, margins, borders, shading: fill ? { fill, type: ShadingType.CLEAR, color: 'auto' } : undefined });

  const rows = [new TableRow({ tableHeader: true, cantSplit: true, children: CHECKLIST_HEADINGS.map((heading, column) => cell(column, [text(heading, true)], 'F2F2F2')) })];
  for (const element of elements) {
    if (element.type === 'SeparatorField') continue;
    const label = plainText(labelHtmlOf(element));
    if (element.type === FIELD_GROUP_TYPE) {
      rows.push(new TableRow({ cantSplit: true, children: [cell(0, [text(label, true)], 'F2F2F2'), ...['N/A', 'N/A', 'No mark required'].map((value, index) => cell(index + 1, [text(value)], 'F2F2F2'))] }));
      continue;
    }
    if (isDisplayType(element.type)) throw new Error(`Missing checklist display renderer for ${element.type}`);
    const number = numbers.get(element.id);
    const first = [text(number ? `${number}.  ${label}` : label)];
    const helper = helperOf(element);
    if (helper) first.push(new Paragraph({ children: [new TextRun({ text: helper, color: '666666', size: 18 })] }));
    for (const criterion of criteriaOf(element)) {
      first.push(new Paragraph({ numbering: { reference, level: 0 }, children: [new TextRun({ text: plainText(criterion.criteria), size: 18 })] }));
    }
    const criteria = criteriaOf(element).map((criterion) => plainText(criterion.criteria));
    const measure = { characters: [label, helper, ...criteria].join('').length, paragraphs: first.length, isImageElement: false, hasImageOrTable: /<(img|table)[\s>]/i.test(labelHtmlOf(element)) };
    rows.push(new TableRow({ cantSplit: keepChecklistRow(measure) || undefined, children: [cell(0, first), cell(1, [text('')]), cell(2, [text('')]), cell(3, [text('')])] }));
  }
  const table: FileChild = new Table({ rows, columnWidths: widths, layout: TableLayoutType.FIXED, width: { size: DOCX_TEXT_WIDTH, type: WidthType.DXA } });
  return {
    children: [table],
    numbering: [
      {
        reference,
        levels: [{ level: 0, format: LevelFormat.BULLET, text: '•', alignment: AlignmentType.LEFT, style: { paragraph: { indent: { left: 360, hanging: 240 } } } }],
      },
    ],
  };
}
