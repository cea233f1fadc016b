import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import type { ElementInstance } from '../../elements/types';
import { checklistColumnWidths, docxChecklistTable } from './checklistTable';
import { DocxImageError, declaredKind, loadDocxImage } from './docxImage';
import { columnWidthsByText, docxImageSize, DOCX_TEXT_WIDTH, sniffImage } from './docxLayout';
import { htmlToDocx, type DocxBody } from './htmlToDocx';
import { docxQuestionBlock } from './questionBlock';

const PNG_1X1 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const bytes = (...values: number[]) => Uint8Array.from(values);
// SOI, an APP0 segment of 4 bytes, then a baseline frame of 32 rows × 64 columns.
const JPEG_HEADER = bytes(0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x40, 0x03, 0, 0, 0, 0);
const GIF_HEADER = bytes(0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0a, 0x00, 0x05, 0x00);
const BMP_HEADER = Uint8Array.from({ length: 26 }, (_, index) => [0x42, 0x4d][index] ?? 0);
new DataView(BMP_HEADER.buffer).setInt32(18, 300, true);
new DataView(BMP_HEADER.buffer).setInt32(22, -200, true);

async function documentFiles(body: DocxBody) {
  const { Document, Packer } = await import('docx');
  const buffer = await Packer.toBuffer(new Document({ numbering: { config: body.numbering }, sections: [{ children: body.children }] }));
  const zip = await JSZip.loadAsync(buffer);
  return { buffer, zip, xml: await zip.file('word/document.xml')!.async('string'), numbering: (await zip.file('word/numbering.xml')?.async('string')) ?? '' };
}

describe('document measures', () => {
  it.each([
    { longest: [10, 10], widths: [4513, 4513] },
    // An empty column counts as 6 characters, a wordy one as 50.
    { longest: [0, 200], widths: [967, 8059] },
    // The last column takes the rounding rest, so the columns always fill the text width.
    { longest: [7, 7, 7], widths: [3008, 3008, 3010] },
  ])('column widths for texts of $longest characters', ({ longest, widths }) => {
    const result = columnWidthsByText(longest);
    expect(result).toEqual(widths);
    expect(result.reduce((a, b) => a + b, 0)).toBe(DOCX_TEXT_WIDTH);
  });

  it.each([
    { size: [300, 200], placed: { width: 300, height: 200 } },
    { size: [1203, 100], placed: { width: 602, height: 50 } },
    { size: [100, 1280], placed: { width: 50, height: 640 } },
  ])('a $size picture is placed at $placed pixels', ({ size, placed }) => {
    expect(docxImageSize(size[0]!, size[1]!)).toEqual(placed);
  });

  it.each([
    { name: 'PNG', data: Uint8Array.from(atob(PNG_1X1), (char) => char.charCodeAt(0)), sniffed: { type: 'png', width: 1, height: 1 } },
    { name: 'JPEG', data: JPEG_HEADER, sniffed: { type: 'jpg', width: 64, height: 32 } },
    { name: 'GIF', data: GIF_HEADER, sniffed: { type: 'gif', width: 10, height: 5 } },
    { name: 'BMP (stored top-down)', data: BMP_HEADER, sniffed: { type: 'bmp', width: 300, height: 200 } },
    { name: 'WebP', data: new TextEncoder().encode('RIFF\0\0\0\0WEBPVP8 '), sniffed: null },
    { name: 'SVG', data: new TextEncoder().encode('<svg xmlns="http://www.w3.org/2000/svg"/>'), sniffed: null },
  ])('a $name file is recognised by its first bytes', ({ data, sniffed }) => {
    expect(sniffImage(data)).toEqual(sniffed);
  });

  it('names the kind a picture claims in its messages', () => {
    expect(declaredKind('https://x.test/a/photo.webp?v=2', null)).toBe('WEBP');
    expect(declaredKind('https://x.test/a', 'image/svg+xml')).toBe('SVG');
    expect(declaredKind('https://x.test/a', null)).toBe('linked');
  });
});

describe('pictures for documents', () => {
  it('reads the type from the bytes, not from what the address claims', async () => {
    const picture = await loadDocxImage(`data:image/jpeg;base64,${PNG_1X1}`);
    expect(picture).toMatchObject({ type: 'png', width: 1, height: 1 });
  });

  it.each([
    { src: 'javascript:alert(1)', message: 'Unable to load a linked image' },
    { src: 'file:///etc/passwd.png', message: 'Unable to load a PNG image' },
    // A GIF header claiming no pixels.
    { src: `data:image/gif;base64,${btoa('GIF89a\0\0\0\0')}`, message: 'Invalid GIF image dimensions' },
  ])('refuses $src with "$message"', async ({ src, message }) => {
    const failure = await loadDocxImage(src).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(DocxImageError);
    expect((failure as Error).message).toBe(message);
  });
});

describe('HTML in Word documents', () => {
  it('gives nothing for empty input', async () => {
    expect(await htmlToDocx('')).toEqual({ children: [], numbering: [] });
    expect(await htmlToDocx('   ')).toEqual({ children: [], numbering: [] });
  });

  it('converts headings, aligned paragraphs, inline styles, rules and only web and mail links', async () => {
    const { xml } = await documentFiles(
      await htmlToDocx(
        '<h1>Title</h1><h4>Small heading</h4><p style="text-align:center">Centred <b>bold</b> <span style="font-weight:600">heavy</span> <em>slanted</em> <u>under</u></p><hr>' +
          '<p><a href="https://example.test/read">web</a> <a href="mailto:teacher@example.test">mail</a> <a href="javascript:alert(1)">script</a></p><script>alert(1)</script>',
      ),
    );
    expect(xml).toContain('<w:pStyle w:val="Heading1"/>');
    // h4 to h6 become the third heading level, kept with what follows.
    expect(xml).toMatch(/<w:pStyle w:val="Heading3"\/><w:keepNext\/>/);
    expect(xml).toContain('<w:jc w:val="center"/>');
    expect(xml.match(/<w:b\/>/g)).toHaveLength(2);
    expect(xml).toContain('<w:i/>');
    expect(xml).toContain('<w:u w:val="single"/>');
    expect(xml).toMatch(/<w:pBdr><w:bottom /);
    expect(xml.match(/<w:hyperlink /g)).toHaveLength(2);
    expect(xml).toContain('script');
    expect(xml).not.toContain('alert');
  });

  it('numbers lists by their type and start, with deeper levels indented further', async () => {
    const { xml, numbering } = await documentFiles(await htmlToDocx('<ol type="a" start="3"><li>third<ul><li>inner</li></ul></li></ol><ol type="I"><li>one</li></ol>'));
    expect(xml.match(/<w:numPr>/g)).toHaveLength(3);
    expect(numbering).toMatch(/<w:start w:val="3"\/><w:numFmt w:val="lowerLetter"\/><w:lvlText w:val="%1."\/>/);
    expect(numbering).toMatch(/<w:lvl w:ilvl="1"[^>]*><w:start w:val="1"\/><w:numFmt w:val="bullet"\/><w:lvlText w:val="•"\/>/);
    expect(numbering).toContain('<w:numFmt w:val="upperRoman"/>');
    expect(numbering).toContain('<w:ind w:left="720" w:hanging="240"/>');
  });

  it('lays tables out fixed, merges row spans, repeats header rows and keeps short rows whole', async () => {
    const long = 'word '.repeat(90);
    const { xml } = await documentFiles(
      await htmlToDocx(
        `<table><thead><tr><th>Skill</th><th>Evidence</th></tr></thead><tbody><tr><td rowspan="2">Spans two rows</td><td>first</td></tr><tr><td>${long}</td></tr><tr><td colspan="2">both columns</td></tr></tbody></table>`,
      ),
    );
    expect(xml).toContain('<w:tblLayout w:type="fixed"/>');
    const gridColumns = [...xml.matchAll(/<w:gridCol w:w="(\d+)"\/>/g)].map((match) => Number(match[1]));
    expect(gridColumns.reduce((a, b) => a + b, 0)).toBe(DOCX_TEXT_WIDTH);
    expect(gridColumns[1]).toBeGreaterThan(gridColumns[0]!);
    expect(xml.match(/<w:tblHeader\/>/g)).toHaveLength(1);
    expect(xml).toContain('<w:vMerge w:val="restart"/>');
    expect(xml).toContain('<w:vMerge w:val="continue"/>');
    expect(xml.match(/Spans two rows/g)).toHaveLength(1);
    expect(xml).toContain('<w:gridSpan w:val="2"/>');
    expect(xml).toContain('w:fill="EDEFF2"');
    // The row with the long text may break; the other three may not.
    expect(xml.match(/<w:cantSplit\/>/g)).toHaveLength(3);
  });

  it('treats a first row of header cells as the table head', async () => {
    const { xml } = await documentFiles(await htmlToDocx('<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>'));
    expect(xml.match(/<w:tblHeader\/>/g)).toHaveLength(1);
  });

  it('embeds pictures by their real type and prints why one could not be embedded', async () => {
    const { zip, xml } = await documentFiles(await htmlToDocx(`<p><img src="data:image/jpeg;base64,${PNG_1X1}"> and <img src="https://unreachable.invalid/x.webp"></p>`));
    expect(Object.keys(zip.files).filter((name) => name.startsWith('word/media/') && !name.endsWith('/'))).toEqual([expect.stringMatching(/\.png$/)]);
    expect(xml).toContain('[Unable to load a WEBP image]');
  });
});

describe('question blocks in Word documents', () => {
  it('prints the heading, label, helper text, criteria with their worth and the answer line, and opens in pandoc', async () => {
    const block = await docxQuestionBlock({
      number: '3a',
      labelHtml: '<p>Name the <strong>parts</strong> of a flower:</p><ol><li>petal</li></ol>',
      helperHtml: '<p>Use <em>full</em> sentences.</p>',
      criteria: [
        { criteria: 'Names the petal', marks: 1 },
        { criteria: 'Names the <b>stamen</b>', marks: 2 },
      ],
      largeAnswer: true,
    });
    const { xml, buffer } = await documentFiles(block);
    expect(xml).toContain('Question 3a');
    expect(xml).toContain('<w:color w:val="666666"/>');
    expect(xml).toContain('Use full sentences.');
    expect(xml).toContain('Marking Criteria:');
    expect(xml).toContain('>Names the petal<');
    expect(xml).toContain('>Names the stamen (2)<');
    expect(xml).toMatch(/<w:tabs><w:tab w:val="right" w:pos="9000"\/><\/w:tabs><w:spacing w:after="150" w:before="240"\/>/);

    const folder = mkdtempSync(join(tmpdir(), 'question-block-'));
    writeFileSync(join(folder, 'question.docx'), buffer);
    const text = execFileSync('pandoc', ['-f', 'docx', '-t', 'plain', join(folder, 'question.docx')], { encoding: 'utf8' });
    expect(text).toMatch(/^Question 3a\s+Name the parts of a flower:\s+1\.\s+petal\s+Use full sentences\./);
    expect(text).toContain('Names the stamen (2)');
  });
});

describe('observation checklists in Word documents', () => {
  const element = (id: string, type: string, extraAttributes: Record<string, unknown> = {}): ElementInstance => ({ id, type, extraAttributes }) as ElementInstance;
  const numbers = new Map([
    ['q1', '1'],
    ['q2', '2'],
  ]);

  it('splits the text width 62 / 10 / 10 / 18', () => {
    expect(checklistColumnWidths()).toEqual([5596, 902, 902, 1626]);
  });

  it('prints a numbered row per criterion question, a grey row per section and no separators', async () => {
    const { xml, buffer } = await documentFiles(
      await docxChecklistTable(
        [
          element('g1', 'FieldGroup', { label: 'Safety' }),
          element('q1', 'CriterionField', { label: 'Wears goggles', helperText: 'Throughout the practical', criteria: [{ id: 'c1', criteria: 'Before cutting', marks: 1 }] }),
          element('s1', 'SeparatorField'),
          element('q2', 'CriterionField', { labelHtml: '<p>Cleans the <b>bench</b></p>', criteria: [] }),
        ],
        numbers,
      ),
    );
    expect(xml.match(/<w:tr>/g)).toHaveLength(4);
    expect(xml).toMatch(/<w:trPr><w:cantSplit\/><w:tblHeader\/><\/w:trPr>|<w:trPr><w:tblHeader\/><w:cantSplit\/><\/w:trPr>/);
    expect(xml).toContain('1.  Wears goggles');
    expect(xml).toContain('2.  Cleans the bench');
    expect(xml).toContain('No mark required');
    expect(xml.match(/>N\/A</g)).toHaveLength(2);

    const folder = mkdtempSync(join(tmpdir(), 'checklist-'));
    writeFileSync(join(folder, 'checklist.docx'), buffer);
    const html = execFileSync('pandoc', ['-f', 'docx', '-t', 'html', join(folder, 'checklist.docx')], { encoding: 'utf8' }).replace(/\s+/g, ' ');
    // The repeated header row is read as the table's head.
    expect(html).toMatch(/<thead> <tr[^>]*> <th><strong>During this unit, the learner has demonstrated the following skills:<\/strong><\/th>/);
    expect(html).toContain('Before cutting');
  });

  it('fails on a display element, which has no checklist row', async () => {
    await expect(docxChecklistTable([element('p1', 'ParagraphField')], numbers)).rejects.toThrow('Missing checklist display renderer for ParagraphField');
  });
});
