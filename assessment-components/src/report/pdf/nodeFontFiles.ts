import { fileURLToPath } from 'node:url';
import type { PdfFontFiles } from './fonts';

const asset = (path: string) => fileURLToPath(new URL(`../../../../assets/${path}`, import.meta.url));

/** The report's faces as files of the source tree, for rendering in Node. */
export const nodeFontFiles: PdfFontFiles = {
  regular: asset('Lato/Lato-Regular.ttf'),
  bold: asset('Lato/Lato-Bold.ttf'),
  italic: asset('Lato/Lato-Italic.ttf'),
  boldItalic: asset('Lato/Lato-BoldItalic.ttf'),
  fallback: asset('DejaVu/DejaVuSans.ttf'),
  fallbackBold: asset('DejaVu/DejaVuSans-Bold.ttf'),
};
