export { readerTourPieces, readerViewTourPieces, READER_TOUR_AREA, type ReaderTourActions } from './readerTourPieces';
export { ReaderTourHost, readerTourHost } from './ReaderTourHost';
export { practiceNotes, PRACTICE_KEEP_MS, type PracticeNotes } from './practiceNotes';
export type { ReaderBookFacts, ReaderTourPiece } from './readerTourTypes';
