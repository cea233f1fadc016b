// What the reader's route uses before the reader itself has loaded: picking the book, starting
// its preparation and the loading screen. Kept apart from the package's main entry, which loads
// the whole reader.
export { prepareBookEarly } from './opening/earlyBookOpening';
export { abandonEarlyPreparation } from './opening/earlyPreparation';
export { bookFileUrl, loadingBook, type LoadingBook } from './opening/bookData';
export { readerCloud } from './core/readerCloud';
export { BookLoading } from './core/BookLoading';
