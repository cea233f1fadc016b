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

/** Registers the report's faces with the writer, and keeps words whole: printed answers are never hyphenated. */
export function registerPdfFonts(font: typeof PdfFont, files: PdfFontFiles = programFontFiles): void {
  font.register({
    family: 'Lato',
    fonts: [
      { src: files.regular },
      { src: files.bold, fontWeight: 'bold' },
      { src: files.italic, fontStyle: 'italic' },
      { src: files.boldItalic, fontWeight: 'bold', fontStyle: 'italic' },
    ],
  });
  font.register({
    family: 'DejaVu Sans',
    fonts: [
      { src: files.fallback },
      { src: files.fallback, fontStyle: 'italic' },
      { src: files.fallbackBold, fontWeight: 'bold' },
      { src: files.fallbackBold, fontWeight: 'bold', fontStyle: 'italic' },
    ],
  });
  font.registerHyphenationCallback((word) => [word]);
}
