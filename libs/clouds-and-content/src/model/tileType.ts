import { tileTypeOfUrl, type TileType } from '@quillmere/state';

export type { TileType };

export const tileTypeDisplayMap: Readonly<Record<TileType, string>> = {
  EPUB: 'ePub',
  PDF: 'PDF',
  IMAGE: 'Image',
  DOCX: 'Word Document',
  PPTX: 'PowerPoint',
  XLSX: 'Spreadsheet',
  AUDIO: 'Audio',
  VIDEO: 'Video',
  WEB: 'Website',
};

/**
 * The kind of content behind a URL, from its very end: a query or fragment after
 * the file name makes it a website. The store's analytics use the same rule.
 */
export const getTileType: (url: string) => TileType = tileTypeOfUrl;
