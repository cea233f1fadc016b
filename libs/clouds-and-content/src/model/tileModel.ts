import { getLatestQmsResources, rewriteResourceURL, type QMSBookData } from '@quillmere/common';
import type { Book } from '@quillmere/data';
import { getTileType, tileTypeDisplayMap, type TileType } from './tileType';

type TileBook = Pick<Book, 'qmsData' | 'imageThumbnailURI' | 'downloadURI' | 'pdfURI'>;

const latest = (book: TileBook) => getLatestQmsResources(book.qmsData as QMSBookData | null | undefined);

/** The cover: the latest thumbnail resource, else the book's own thumbnail on the content host. */
export function getImage(book: TileBook): string | undefined {
  return latest(book).thumbnailUrl ?? rewriteResourceURL(book.imageThumbnailURI);
}

/** The file behind the tile: the latest book file resource, else the download address. */
export function contentUrlOf(book: TileBook): string | undefined {
  return latest(book).bookbytesUrl ?? book.downloadURI ?? undefined;
}

export function tileTypeOf(book: TileBook): TileType | 'UNKNOWN' {
  const url = contentUrlOf(book);
  return url ? getTileType(url) : 'UNKNOWN';
}

export function tileLabel(type: TileType | 'UNKNOWN'): string {
  return type === 'UNKNOWN' ? 'Website' : tileTypeDisplayMap[type];
}

/** A book with nothing to open is shown locked. */
export function isBookAvailable(book: TileBook): boolean {
  return !!book.downloadURI || (!!book.pdfURI && book.pdfURI !== 'nonBook') || !!book.qmsData;
}
