// @vitest-environment node
import { createElement as h } from 'react';
import { Document, Font, Page, Text, renderToBuffer } from '@react-pdf/renderer';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { beforeAll, describe, expect, it } from 'vitest';
import { PDF_FONT_FAMILY, registerPdfFonts } from './fonts';
import { nodeFontFiles } from './nodeFontFiles';
import { fontFamilyOf } from './inlineStyle';


async function pageText(buffer: Uint8Array): Promise<{ text: string; fonts: number }> {
  // Quiet: the reader warns that it has no data of the built-in faces, which reading text never needs.
  const pdf = await getDocument({ data: buffer, useSystemFonts: false, verbosity: 0 }).promise;
  const page = await pdf.getPage(1);
  const content = await page.getTextContent();
  const items = content.items.filter((item) => 'str' in item);
  return { text: items.map((item) => item.str).join(''), fonts: new Set(items.map((item) => item.fontName)).size };
}

describe('the report’s fonts', () => {
  beforeAll(() => registerPdfFonts(Font, nodeFontFiles));

  it('print the grade marks Lato lacks as text, with long words kept whole', async () => {
    const word = 'Photosynthesis'.repeat(3);
    const document = h(
      Document,
      null,
      h(
        Page,
        { size: 'LETTER', style: { fontFamily: PDF_FONT_FAMILY, padding: 60, fontSize: 11 } },
        h(Text, null, 'Grade: 2 / 2 ✓ Satisfactory'),
        h(Text, { style: { fontWeight: 'bold' } }, '0 / 2 ✗ Not Yet Satisfactory – — • ²'),
        h(Text, { style: { width: 120 } }, word),
      ),
    );
    const { text, fonts } = await pageText(new Uint8Array(await renderToBuffer(document)));
    expect(text).toContain('2 / 2 ✓ Satisfactory');
    expect(text).toContain('0 / 2 ✗ Not Yet Satisfactory – — • ²');
    expect(text.replace(/\s/g, '')).toContain(word);
    // Lato and DejaVu Sans, each upright and bold.
    expect(fonts).toBe(4);
  }, 30_000);

  it('print what the built-in Times face cannot encode from the embedded faces, never as other characters', async () => {
    const document = h(Document, null, h(Page, { size: 'LETTER' }, h(Text, { style: { fontFamily: fontFamilyOf('Times New Roman') } }, 'Māori café ✓ Erdős')));
    const { text } = await pageText(new Uint8Array(await renderToBuffer(document)));
    expect(text).toBe('Māori café ✓ Erdős');
  }, 30_000);
});
