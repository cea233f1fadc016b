import { createContext, useContext, type ComponentType, type ReactNode } from 'react';
import type { AppState, Book, Cloud } from '@quillmere/data';
import type { LoadingBook, ReaderBookData, StartingViewState } from './bookData';
import type { DocumentState } from './usePrepareDocument';

/** What the reader is mounted with once the page has a book to open. */
export interface NewReaderProps {
  documentData: DocumentState;
  book?: LoadingBook;
  onGoBack: () => void;
  onReload: () => void;
  className?: string;
}

/**
 * The store and the reader as the page sees them. The frame fills this from the application
 * store and mounts the reader core as `Reader`; tests hand plain values. Hooks are called on
 * every render of the page, so they must follow the rules of hooks.
 */
export interface ReaderPageServices {
  useBooks(): readonly Book[];
  useClouds(): readonly Cloud[];
  useUser(): { id: string } | undefined;
  useAppStates(): readonly AppState[];
  /** The annotations' server time mark, once a first annotation load has set it. */
  useAnnotationsServerMillisec(): number | undefined;
  /** The application configuration's `deltaPollingRealtimeIntervalSec`. */
  useDeltaIntervalSec(): number | undefined;
  getAppStates(): Promise<unknown>;
  getAnnotations(filter: { filterBookIds: string[] }): void;
  getBookmarks(filter: { filterBookIds: string[] }): void;
  getDeltaAnnotations(): void;
  /** Writes the book's metadata into the reader slice, then merges the starting view state. */
  setReaderBook(book: Omit<ReaderBookData, 'viewState'>, viewState: StartingViewState | undefined): void;
  setUserPrefs(prefs: unknown): void;
  setSubtitle(subtitle: string): void;
  Reader: ComponentType<NewReaderProps>;
}

const ServicesContext = createContext<ReaderPageServices | undefined>(undefined);

export function ReaderPageServicesProvider({ services, children }: { services: ReaderPageServices; children: ReactNode }) {
  return <ServicesContext.Provider value={services}>{children}</ServicesContext.Provider>;
}

export function useReaderPageServices(): ReaderPageServices {
  const services = useContext(ServicesContext);
  if (!services) throw new Error('ReaderPage needs a ReaderPageServicesProvider above it');
  return services;
}
