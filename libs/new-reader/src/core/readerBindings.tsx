import { createContext, useContext, type ReactNode } from 'react';
import type { DocumentControlActions, PageLabel, ViewState } from '@quillmere/data';
import type { Flow } from '../pdf/cellSizes';
import type { ReadStatRecord } from './readStats';

export interface PdfSettings {
  bufferSize: number;
  flow: Flow;
  continuous: boolean;
  gutterSize: number;
  darkMode: boolean;
}

export const defaultPdfSettings: PdfSettings = {
  bufferSize: 3,
  flow: 'Horizontal',
  continuous: true,
  gutterSize: 16,
  darkMode: true,
};

export interface PdfLayoutReport {
  baseScale: number;
  scale: number;
  mostCommonHeight: number;
  mostCommonWidth: number;
}

export interface PageLabelsReport {
  pageLabelsByLocation: Record<string, PageLabel>;
  loadingPageLabels: false;
  numPages: number;
}

/**
 * What the reader takes from the application store. The store's reader and PDF slices are
 * wired in by the frame; the reader itself only reads these values and calls these intents,
 * so it can also run on a page of its own (the end-to-end test page) with local state.
 */
export interface ReaderBindings {
  bookId?: string;
  cloudId?: string;
  userId?: string;
  bookTitle?: string;
  bookOptions?: { printable?: boolean } | null;
  /** The store's local view state of the open book. */
  viewState?: ViewState;
  /** Saves the whole "ViewState" state of the open book. */
  updateViewState(state: ViewState): Promise<unknown> | void;
  createReadStat(records: ReadStatRecord[]): Promise<unknown> | void;
  minTimeOnPageSec?: number;
  pdfSettings: PdfSettings;
  setPdfLayout(layout: PdfLayoutReport): void;
  /** The last navigation request; each request object is carried out once. */
  documentControl?: DocumentControlActions;
  requestNavigation(action: DocumentControlActions): void;
  clearDocumentControl(): void;
  setPageLabels(report: PageLabelsReport): void;
  setToolbarsOpen(open: boolean): void;
  /** Shows the toolbars when hidden and hides them when shown (a tap on the page). */
  toggleToolbars(): void;
  /** The id of the annotation selected on the pages, if any. */
  selectedAnnotationId?: string;
  printMode: boolean;
  setPrintMode(on: boolean): void;
  /** Shows a failure to the user as a toast. */
  addJob(description: string): void;
  /** Opens a web address outside the program (the system browser inside the shell). */
  openExternalLink(url: string): void;
  /** The signed-in user's module switches ("Immersive", "TTS", ...); none when the user has no list. */
  userPermissions?: readonly string[];
  /** The signed-in user's access token, for the platform's language services. */
  accessToken?: string;
}

const ReaderBindingsContext = createContext<ReaderBindings | null>(null);

export function ReaderBindingsProvider({ value, children }: { value: ReaderBindings; children: ReactNode }) {
  return <ReaderBindingsContext.Provider value={value}>{children}</ReaderBindingsContext.Provider>;
}

export function useReaderBindings(): ReaderBindings {
  const bindings = useContext(ReaderBindingsContext);
  if (!bindings) throw new Error('The reader needs its store bindings (ReaderBindingsProvider).');
  return bindings;
}

