import type { Font as PdfFont } from '@react-pdf/renderer';

/**
 * The report's text face, and the face that supplies what Lato lacks: the grade lines' "✓" and
 * "✗". The writer takes each character from the first family in the list that has it.
 */
export const PDF_FONT_FAMILY = ['Lato', 'DejaVu Sans'];

/** Where each face's TrueType file is: an address in the program, a file path in Node. */
export interface PdfFontFiles {
  regular: string;
  bold: string;
  italic: string;
  boldItalic: string;
  fallback: string;
  fallbackBold: string;
}

/** The faces as the program serves them from its own files. */
export const programFontFiles: PdfFontFiles = {
  regular: '/Lato/Lato-Regular.ttf',
  bold: '/Lato/Lato-Bold.ttf',
  italic: '/Lato/Lato-Italic.ttf',
  boldItalic: '/Lato/Lato-BoldItalic.ttf',
  fallback: '/DejaVu/DejaVuSans.ttf',
  fallbackBold: '/DejaVu/DejaVuSans-Bold.ttf',
};

const faces = (regular: string, bold: string, italic: string, boldItalic: string) => [
  { src: regular },
  { src: bold, fontWeight: 'bold' as const },
  { src: italic, fontStyle: 'italic' as const },
  { src: boldItalic, fontWeight: 'bold' as const, fontStyle: 'italic' as const },
];

/** Registers the report's faces with the writer, and keeps words whole: printed answers are never hyphenated. */
export function registerPdfFonts(font: typeof PdfFont, files: PdfFontFiles = programFontFiles): void {
  font.register({ family: 'Lato', fonts: faces(files.regular, files.bold, files.italic, files.boldItalic) });
  // DejaVu Sans has no italic in the program's files; its upright faces stand in.
  font.register({ family: 'DejaVu Sans', fonts: faces(files.fallback, files.fallbackBold, files.fallback, files.fallbackBold) });
  font.registerHyphenationCallback((word) => [word]);
}
