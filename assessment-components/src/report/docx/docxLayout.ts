/** Page measures of the Word documents, in twips (1/20 point): A4 with one-inch margins. */
export const DOCX_PAGE_WIDTH = 11906;
export const DOCX_MARGIN = 1440;
export const DOCX_TEXT_WIDTH = DOCX_PAGE_WIDTH - 2 * DOCX_MARGIN;
/** One screen pixel in twips. */
export const TWIPS_PER_PIXEL = 15;
/** Pictures are never wider than the text nor higher than this many pixels. */
export const DOCX_IMAGE_MAX_HEIGHT = 640;

/**
 * Column widths of a table in twips: in proportion to the longest text of each column (counted
 * between 6 and 50 characters, so neither an empty nor a wordy column takes over), the last column
 * taking what rounding leaves so that the columns fill `total` exactly.
 */
export function columnWidthsByText(longestText: readonly number[], total = DOCX_TEXT_WIDTH): number[] {
  if (longestText.length === 0) return [];
  const weights = longestText.map((length) => Math.min(50, Math.max(6, length)));
  const sum = weights.reduce((a, b) => a + b, 0);
  const widths = weights.map((weight) => Math.floor((total * weight) / sum));
  widths[widths.length - 1] = total - widths.slice(0, -1).reduce((a, b) => a + b, 0);
  return widths;
}

/** A picture's size in pixels as placed in the document: scaled down to the text width and the height limit, never up. */
export function docxImageSize(width: number, height: number): { width: number; height: number } {
  const maxWidth = DOCX_TEXT_WIDTH / TWIPS_PER_PIXEL;
  const scale = Math.min(1, maxWidth / width, DOCX_IMAGE_MAX_HEIGHT / height);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

export type SniffedImageType = 'png' | 'jpg' | 'gif' | 'bmp';

export interface SniffedImage {
  type: SniffedImageType;
  /** Pixel size from the file's header; 0 when the header does not give it. */
  width: number;
  height: number;
}

const startsWith = (bytes: Uint8Array, signature: readonly number[]) => signature.every((byte, index) => bytes[index] === byte);

/** Width and height from a JPEG's first start-of-frame segment. */
function jpegSize(bytes: Uint8Array): { width: number; height: number } {
  let offset = 2;
  while (offset + 9 < bytes.length) {
    if (bytes[offset] !== 0xff) return { width: 0, height: 0 };
    const marker = bytes[offset + 1]!;
    const length = (bytes[offset + 2]! << 8) | bytes[offset + 3]!;
    const isFrame = marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
    if (isFrame) return { height: (bytes[offset + 5]! << 8) | bytes[offset + 6]!, width: (bytes[offset + 7]! << 8) | bytes[offset + 8]! };
    offset += 2 + length;
  }
  return { width: 0, height: 0 };
}

/**
 * The kind of a picture as its first bytes tell (PNG, JPEG, GIF, BMP), whatever its address or
 * content type claims, with the size its header gives; null for anything else.
 */
export function sniffImage(bytes: Uint8Array): SniffedImage | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) {
    return bytes.length >= 24 ? { type: 'png', width: view.getUint32(16), height: view.getUint32(20) } : { type: 'png', width: 0, height: 0 };
  }
  if (startsWith(bytes, [0xff, 0xd8, 0xff])) return { type: 'jpg', ...jpegSize(bytes) };
  if (startsWith(bytes, [0x47, 0x49, 0x46, 0x38])) {
    return bytes.length >= 10 ? { type: 'gif', width: view.getUint16(6, true), height: view.getUint16(8, true) } : { type: 'gif', width: 0, height: 0 };
  }
  if (startsWith(bytes, [0x42, 0x4d])) {
    return bytes.length >= 26 ? { type: 'bmp', width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) } : { type: 'bmp', width: 0, height: 0 };
  }
  return null;
}
