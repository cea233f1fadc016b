import { htmlToPlainText } from '../html/helpers';

/** The document library, loaded only when a document is made. */
export const loadDocx = () => import('docx');

/** HTML as the plain text a document line holds. */
export const plainText = (html: string) => htmlToPlainText(html).replace(/\s+/g, ' ').trim();

/** "a. ", "b. " … for the options of a question in a document. */
export async function lettered(options: readonly string[]): Promise<unknown[]> {
  const { Paragraph, TextRun } = await loadDocx();
  return options.map(
    (option, index) => new Paragraph({ spacing: { after: 80 }, children: [new TextRun({ text: `${String.fromCharCode(97 + index)}. ${plainText(option)}`, size: 20 })] }),
  );
}
