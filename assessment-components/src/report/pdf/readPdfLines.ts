import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';

/** The text of each page of a PDF, one line per row of text the writer placed, in reading order. */
export async function readPdfPages(bytes: Uint8Array): Promise<string[][]> {
  const pdf = await getDocument({ data: bytes, useSystemFonts: false, verbosity: 0 }).promise;
  const pages: string[][] = [];
  for (let number = 1; number <= pdf.numPages; number++) {
    const lines: string[] = [];
    const content = await (await pdf.getPage(number)).getTextContent();
    let line = '';
    let y: number | undefined;
    for (const item of content.items) {
      if (!('str' in item)) continue;
      const top = Math.round(item.transform[5]);
      if (y !== undefined && top !== y && line.trim()) {
        lines.push(line.trim());
        line = '';
      }
      y = top;
      line += item.str;
    }
    if (line.trim()) lines.push(line.trim());
    pages.push(lines);
  }
  return pages;
}

/** The text of every page of a PDF, one line per row of text the writer placed, in reading order. */
export const readPdfLines = async (bytes: Uint8Array): Promise<string[]> => (await readPdfPages(bytes)).flat();
