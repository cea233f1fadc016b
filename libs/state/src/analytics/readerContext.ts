import { getLatestQmsResources, type QMSBookData } from '@quillmere/common';
import type { RootState } from '../store/rootState';

export type TileType = 'EPUB' | 'PDF' | 'IMAGE' | 'DOCX' | 'PPTX' | 'XLSX' | 'AUDIO' | 'VIDEO' | 'WEB';

const TILE_TYPE_ENDINGS: ReadonlyArray<[TileType, readonly string[]]> = [
  ['EPUB', ['.epub']],
  ['PDF', ['.pdf']],
  ['IMAGE', ['.gif', '.jpg', '.jpeg', '.png', '.tiff', '.svg']],
  ['DOCX', ['.docx']],
  ['PPTX', ['.pptx']],
  ['XLSX', ['.xlsx']],
  ['AUDIO', ['.wav', '.mp3', '.m4a']],
  ['VIDEO', ['.mp4', '.webm']],
];

/** The kind of content a URL points at, read from how it ends. */
export function tileTypeOfUrl(url: string): TileType {
  const lower = url.toLowerCase();
  for (const [type, endings] of TILE_TYPE_ENDINGS) {
    if (endings.some((ending) => lower.endsWith(ending))) return type;
  }
  return 'WEB';
}

export interface ReaderAnalyticsContext {
  bookType: TileType | 'UNKNOWN';
  bookId: string;
  bookTitle: string;
  cloudId: string;
  cloudName: string | undefined;
  visiblePageStart: number | undefined;
  visiblePageEnd: number | undefined;
}

/** What every reader event says about the open book. */
export function getReaderAnalyticsContext(state: RootState): ReaderAnalyticsContext {
  const { readerData } = state.ReaderState;
  const book = state.BooksState.books.find((candidate) => candidate.id === readerData.bookId);
  const url =
    getLatestQmsResources(book?.qmsData as QMSBookData | null | undefined).bookbytesUrl ?? book?.downloadURI ?? undefined;
  return {
    bookType: url ? tileTypeOfUrl(url) : 'UNKNOWN',
    bookId: readerData.bookId,
    bookTitle: readerData.title,
    cloudId: readerData.cloudId,
    cloudName: state.CloudsState.clouds[readerData.cloudId]?.name,
    visiblePageStart: readerData.viewState.pageNumberStart,
    visiblePageEnd: readerData.viewState.pageNumberEnd,
  };
}
