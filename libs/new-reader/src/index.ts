export { ReaderPage } from './opening/ReaderPage';
export { ReaderPageServicesProvider, type ReaderPageServices, type NewReaderProps } from './opening/ReaderPageServices';
export { usePrepareDocument, type DocumentState } from './opening/usePrepareDocument';
export { prepareVessaDocument, type PreparedDocument, type PreparationDeps } from './opening/prepareVessaDocument';
export type { ErrorType, PreparationErrorType } from './opening/preparationFailure';
export { useReaderState, bookFileUrl, loadingBook, type LoadingBook, type ReaderBookData, type StartingViewState } from './opening/bookData';
export { parseInitialPlace, type InitialPlace } from './opening/initialPlace';
