// @vitest-environment node
import { Document, Font, Page, renderToBuffer } from '@react-pdf/renderer';
import { JSDOM } from 'jsdom';
import type { ReactElement } from 'react';
import { beforeAll, describe, expect, it } from 'vitest';
import { PDF_FONT_FAMILY, registerPdfFonts } from './fonts';
import { nodeFontFiles } from './nodeFontFiles';
import { htmlToPdfElements } from './htmlToPdfElements';
import { PdfQuestionFrame } from './PdfQuestionFrame';
import { readPdfLines } from './readPdfLines';

const { window } = new JSDOM('');
const convert = (html: string) => htmlToPdfElements(html, {}, { window: window as unknown as Window & typeof globalThis });

/** The text of every page, one line per run of text the writer placed, in reading order. */
async function printedLines(content: string | ReactElement): Promise<string[]> {
  const buffer = await renderToBuffer(
    <Document>
      <Page size="LETTER" style={{ fontFamily: PDF_FONT_FAMILY, fontSize: 11, paddingTop: 50, paddingBottom: 60, paddingHorizontal: 60 }}>
        {typeof content === 'string' ? convert(content) : content}
      </Page>
    </Document>,
  );
  return readPdfLines(new Uint8Array(buffer));
}

describe('HTML and questions in the printed report', () => {
  beforeAll(() => registerPdfFonts(Font, nodeFontFiles));

  it.each(['', '   ', null, undefined])('prints nothing for %j', (html) => {
    expect(convert(html as string)).toEqual([]);
  });

  it('prints headings, folded text with decoded entities and lists with their markers, and never scripts or style sheets', async () => {
    const lines = await printedLines(
      '<head><style>p { color: red }</style></head><h2>Fish &amp; chips</h2><p>Salt   and\n vinegar<script>alert(1)</script></p>' +
        '<ol type="a" start="3"><li>third</li><li>fourth<ul><li>inside</li></ul></li></ol><ol><li value="7">seventh</li></ol><p>✓ done</p>',
    );
    expect(lines).toEqual(['Fish & chips', 'Salt and vinegar', 'c. third', 'd. fourth', '• inside', '7. seventh', '✓ done']);
  }, 30_000);

  it('prints a cell spanning two rows once, each other cell in its own grid column', async () => {
    const lines = await printedLines(
      '<table><thead><tr><th>Part</th><th>Use</th></tr></thead><tbody><tr><td rowspan="2">Petal</td><td>draws<br>insects</td></tr><tr><td>shows colour</td></tr></tbody></table>',
    );
    // The line break inside a cell prints as a blank.
    expect(lines).toEqual(['Part Use', 'Petal draws insects', 'shows colour']);
  }, 30_000);

  it('prints markup it cannot parse as its text', () => {
    const Broken = class {
      parseFromString(): never {
        throw new Error('parser gone');
      }
    };
    const broken = new Proxy(window, { get: (target, key) => (key === 'DOMParser' ? Broken : Reflect.get(target, key)) });
    const elements = htmlToPdfElements('<p>Plain <b>words</b></p>', {}, { window: broken as unknown as Window & typeof globalThis });
    expect(elements).toHaveLength(1);
    expect(elements[0]!.props).toMatchObject({ children: 'Plain words' });
  });

  it('frames a question with its number, label, helper text and what it is marked against', async () => {
    const htmlOptions = { window: window as unknown as Window & typeof globalThis };
    const lines = await printedLines(
      <PdfQuestionFrame
        number="3a"
        type="TextField"
        labelHtml="<p>Name the <b>parts</b> of a flower.</p>"
        helperHtml="<p>One word each.</p>"
        criteria={[
          { criteria: 'Names the petal', marks: 1 },
          { criteria: '<p>Names the stamen</p>', marks: 2 },
        ]}
        htmlOptions={htmlOptions}
      />,
    );
    expect(lines).toEqual(['Question 3a', 'Name the parts of a flower.', 'One word each.', 'You will be marked against:', '• Names the petal', '• Names the stamen (2)']);
  }, 30_000);

  it.each([
    { name: 'a short question', props: { type: 'TextField', labelHtml: '<p>Why?</p>' }, kept: true },
    { name: 'a question with a table', props: { type: 'TextField', labelHtml: '<table><tr><td>x</td></tr></table>' }, kept: false },
    { name: 'a short word search', props: { type: 'WordSearchField', labelHtml: '<p>Find the words.</p>' }, kept: true },
    // The grid's room and eight lines of introduction pass the page's limit.
    { name: 'a word search with a long introduction', props: { type: 'WordSearchField', labelHtml: `<p>${'Find the words. '.repeat(30)}</p>` }, kept: false },
    { name: 'an answer with a picture', props: { type: 'FileUpload', answerMayBreak: true }, kept: false },
  ])('keeps $name on one page: $kept', ({ props, kept }) => {
    const frame = PdfQuestionFrame({ number: '1', htmlOptions: { window: window as unknown as Window & typeof globalThis }, ...props });
    expect(frame.props.wrap).toBe(!kept);
  });
});
