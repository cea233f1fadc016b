import type { FileChild } from 'docx';
import { loadDocx, plainText } from '../../elements/wordPieces';
import type { GradingCriterion } from '../../model/schemas';
import { htmlToDocx, type DocxBody, type HtmlToDocxOptions } from './htmlToDocx';

export interface DocxQuestionBlockInput {
  /** "3", "3a"; null prints no question heading. */
  number: string | null;
  labelHtml?: string | null;
  helperHtml?: string | null;
  criteria?: readonly Pick<GradingCriterion, 'criteria' | 'marks'>[];
  /** The question type's own paragraphs (its options, table …). */
  typePieces?: readonly FileChild[];
  /** A long answer: the line to write on runs nearly to the margin. */
  largeAnswer?: boolean;
}

/**
 * One question of a Word document: "Question {n}", its label and helper text, the criteria it is
 * marked against, the type's own paragraphs and a line to write the answer on.
 */
export async function docxQuestionBlock(input: DocxQuestionBlockInput, options: HtmlToDocxOptions = {}): Promise<DocxBody> {
  const { Paragraph, TextRun, TabStopType, UnderlineType, LevelFormat, AlignmentType } = await loadDocx();
  const prefix = options.numberingPrefix ?? '';
  const children: FileChild[] = [];
  const numbering: DocxBody['numbering'] = [];
  if (input.number !== null) {
    children.push(new Paragraph({ spacing: { after: 120 }, children: [new TextRun({ text: `Question ${input.number}`, bold: true, font: 'Lato', size: 22 })] }));
  }
  const label = await htmlToDocx(input.labelHtml, { ...options, numberingPrefix: `${prefix}label-` });
  children.push(...label.children);
  numbering.push(...label.numbering);
  const helper = plainText(input.helperHtml ?? '');
  if (helper) children.push(new Paragraph({ spacing: { after: 120 }, children: [new TextRun({ text: helper, color: '666666', size: 20 })] }));
  const criteria = input.criteria ?? [];
  if (criteria.length > 0) {
    const reference = `${prefix}criteria`;
    numbering.push({
      reference,
      levels: [{ level: 0, format: LevelFormat.BULLET, text: '•', alignment: AlignmentType.LEFT, style: { paragraph: { indent: { left: 360, hanging: 240 } } } }],
    });
    children.push(new Paragraph({ spacing: { before: 120, after: 60 }, children: [new TextRun({ text: 'Marking Criteria:', bold: true, size: 18, color: '666666' })] }));
    for (const criterion of criteria) {
      const worth = criterion.marks === 1 ? '' : ` (${criterion.marks})`;
      children.push(new Paragraph({ numbering: { reference, level: 0 }, spacing: { after: 60 }, children: [new TextRun({ text: `${plainText(criterion.criteria)}${worth}`, size: 18 })] }));
    }
  }
  children.push(...(input.typePieces ?? []));
  children.push(
    new Paragraph({
      tabStops: [{ type: TabStopType.RIGHT, position: input.largeAnswer ? 9000 : 6000 }],
      spacing: { before: 240, after: 150 },
      children: [new TextRun({ text: '\t', underline: { type: UnderlineType.SINGLE } })],
    }),
  );
  return { children, numbering };
}
