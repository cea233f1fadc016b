import type { ElementInstance } from '../types';
import { loadDocx, plainText } from '../wordPieces';
import { imageAddressOf } from '../../grading/AnsweredValueView';
import { BLANK_MARKER } from './blankText';
import { fetchDocxImage, type DocxImage } from './docxImages';

const letter = (index: number) => `${String.fromCharCode(97 + index)}. `;

async function imageRun(image: DocxImage | undefined) {
  if (!image) return [];
  const { ImageRun } = await loadDocx();
  return [new ImageRun({ type: image.type, data: image.data, transformation: { width: image.width, height: image.height } })];
}

/** The options of a choice question, each on its own line behind a box ("☐") or a ring ("○"). */
export async function choiceWordPieces(options: readonly string[], multiple: boolean): Promise<unknown[]> {
  const { Paragraph, TextRun } = await loadDocx();
  return options.map(
    (option) =>
      new Paragraph({
        spacing: { after: 80 },
        children: [new TextRun({ text: multiple ? '☐' : '○', size: 30 }), new TextRun({ text: ` ${plainText(option)}`, size: 20 })],
      }),
  );
}

interface Side {
  id: string | number;
  text?: string;
  uploadId?: string;
}

/** "Options:" with the lettered options, then the two-column table of items with an empty cell to match into. */
export async function matchWordPieces(element: ElementInstance, items: readonly Side[], options: readonly Side[], itemsHeading: string, optionsHeading: string): Promise<unknown[]> {
  const { Paragraph, Table, TableRow, TableCell, TextRun, WidthType } = await loadDocx();
  const docs = element.uploadDocs;
  const optionImages = await Promise.all(options.map((option) => fetchDocxImage(imageAddressOf(option.uploadId, docs), { width: 80, height: 80 })));
  const itemImages = await Promise.all(items.map((item) => fetchDocxImage(imageAddressOf(item.uploadId, docs), { width: 150, height: 100 })));
  const pieces: unknown[] = [new Paragraph({ spacing: { after: 80 }, children: [new TextRun({ text: 'Options:', bold: true, size: 22 })] })];
  for (const [index, option] of options.entries()) {
    const text = plainText(option.text ?? '');
    pieces.push(
      new Paragraph({
        spacing: { after: 80 },
        children: [new TextRun({ text: letter(index), size: 20 }), ...(await imageRun(optionImages[index])), ...(text ? [new TextRun({ text: `${optionImages[index] ? ' ' : ''}${text}`, size: 20 })] : [])],
      }),
    );
  }
  const margins = { top: 80, bottom: 80, left: 120, right: 120 };
  const cell = (children: InstanceType<typeof Paragraph>[]) => new TableCell({ width: { size: 4680, type: WidthType.DXA }, margins, children });
  const heading = (text: string) => cell([new Paragraph({ children: [new TextRun({ text, bold: true, size: 20 })] })]);
  const rows = [new TableRow({ children: [heading(itemsHeading || 'Items'), heading(optionsHeading || 'Options')] })];
  for (const [index, item] of items.entries()) {
    const image = itemImages[index];
    const left = [...(image ? [new Paragraph({ children: await imageRun(image) })] : []), new Paragraph({ children: [new TextRun({ text: plainText(item.text ?? ''), size: 20 })] })];
    rows.push(new TableRow({ children: [cell(left), cell([new Paragraph({ children: [] })])] }));
  }
  pieces.push(new Table({ columnWidths: [4680, 4680], width: { size: 9360, type: WidthType.DXA }, rows }));
  return pieces;
}

/** The paragraphs of a stored text, one per block, as plain text. */
function blockTexts(html: string): string[] {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const blocks = [...doc.body.querySelectorAll('p, h1, h2, h3, h4, h5, h6, li, td, th')].filter((block) => !block.querySelector('p, li, td, th'));
  const texts = (blocks.length > 0 ? blocks.map((block) => block.textContent ?? '') : [doc.body.textContent ?? '']).map((text) => text.replace(/\s+/g, ' ').trim());
  return texts.filter((text) => text !== '');
}

/** The options (drop-down blanks only), then the text with each blank as a line to write on; a text with a table loses its blanks. */
export async function blankWordPieces(textHtml: string, options: readonly string[]): Promise<unknown[]> {
  const { Paragraph, TextRun } = await loadDocx();
  const pieces: unknown[] = [];
  if (options.length > 0) {
    pieces.push(new Paragraph({ spacing: { after: 80 }, children: [new TextRun({ text: 'Options:', bold: true, size: 22 })] }));
    options.forEach((option, index) => pieces.push(new Paragraph({ spacing: { after: 80 }, children: [new TextRun({ text: `${letter(index)}${plainText(option)}`, size: 20 })] })));
  }
  const holdsTable = /<table[\s>]/i.test(textHtml);
  for (const text of blockTexts(textHtml)) {
    pieces.push(new Paragraph({ spacing: { after: 120 }, children: [new TextRun({ text: text.split(BLANK_MARKER).join(holdsTable ? '' : '[__________]'), size: 20 })] }));
  }
  return pieces;
}

/** The items in stored order, each beside an empty box for the learner's number. */
export async function sequenceWordPieces(items: ReadonlyArray<{ text?: string }>): Promise<unknown[]> {
  const { BorderStyle, Paragraph, Table, TableLayoutType, TableRow, TableCell, TextRun, WidthType } = await loadDocx();
  const line = { style: BorderStyle.SINGLE, size: 4, color: '000000' };
  const borders = { top: line, bottom: line, left: line, right: line };
  const margins = { top: 160, bottom: 160, left: 160, right: 160 };
  const rows = items.map(
    (item) =>
      new TableRow({
        children: [
          new TableCell({ width: { size: 7956, type: WidthType.DXA }, borders, margins, children: [new Paragraph({ children: [new TextRun({ text: plainText(item.text ?? ''), size: 20 })] })] }),
          new TableCell({ width: { size: 1404, type: WidthType.DXA }, borders, margins, children: [new Paragraph({ children: [] })] }),
        ],
      }),
  );
  if (rows.length === 0) return [];
  const spacer = (side: 'before' | 'after') => new Paragraph({ spacing: { [side]: 200 }, children: [] });
  return [spacer('after'), new Table({ layout: TableLayoutType.FIXED, columnWidths: [7956, 1404], width: { size: 9360, type: WidthType.DXA }, rows }), spacer('before')];
}

/** Each picture centred within 300 × 200; one that cannot be fetched is named by its file, else by its place. */
export async function imageSequenceWordPieces(element: ElementInstance, items: ReadonlyArray<{ uploadId?: string }>): Promise<unknown[]> {
  const { AlignmentType, Paragraph, TextRun } = await loadDocx();
  const pieces: unknown[] = [];
  for (const [index, item] of items.entries()) {
    const image = await fetchDocxImage(imageAddressOf(item.uploadId, element.uploadDocs), { width: 300, height: 200 });
    const name = element.uploadDocs?.find((doc) => doc.id === item.uploadId)?.origFileName;
    pieces.push(
      new Paragraph({ alignment: AlignmentType.CENTER, spacing: { after: 120 }, children: image ? await imageRun(image) : [new TextRun({ text: name || `Image ${index + 1}`, size: 20 })] }),
    );
  }
  return pieces;
}
