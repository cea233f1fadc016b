import { useMemo, useState } from 'react';
import type { DocumentControlActions, ViewState } from '@quillmere/data';
import { defaultPdfSettings, type PdfSettings, type ReaderBindings } from '../core/readerBindings';
import type { ReadStatRecord } from '../core/readStats';

/**
 * Bindings that keep everything in component state: for a reader shown outside the application
 * store, such as a test page. Saves go to the given callbacks, if any.
 */
export function useLocalReaderBindings(
  initial: Partial<Pick<ReaderBindings, 'bookId' | 'userId' | 'bookTitle' | 'bookOptions' | 'viewState' | 'minTimeOnPageSec' | 'userPermissions'>> & {
    pdfSettings?: Partial<PdfSettings>;
    onSaveViewState?: (state: ViewState) => void;
    onReadStat?: (records: ReadStatRecord[]) => void;
    onExternalLink?: (url: string) => void;
  } = {},
): ReaderBindings & { setPdfSettings(settings: Partial<PdfSettings>): void } {
  const [viewState, setViewState] = useState<ViewState | undefined>(initial.viewState);
  const [documentControl, setDocumentControl] = useState<DocumentControlActions | undefined>();
  const [printMode, setPrintMode] = useState(false);
  const [pdfSettings, setSettings] = useState<PdfSettings>({ ...defaultPdfSettings, ...initial.pdfSettings });
  return useMemo(
    () => ({
      bookId: initial.bookId,
      userId: initial.userId,
      bookTitle: initial.bookTitle,
      bookOptions: initial.bookOptions,
      minTimeOnPageSec: initial.minTimeOnPageSec,
      userPermissions: initial.userPermissions,
      viewState,
      updateViewState: (state: ViewState) => {
        setViewState(state);
        initial.onSaveViewState?.(state);
      },
      createReadStat: (records: ReadStatRecord[]) => initial.onReadStat?.(records),
      pdfSettings,
      setPdfSettings: (settings: Partial<PdfSettings>) => setSettings((s) => ({ ...s, ...settings })),
      setPdfLayout: () => {},
      documentControl,
      requestNavigation: (action: DocumentControlActions) => setDocumentControl({ ...action }),
      clearDocumentControl: () => setDocumentControl(undefined),
      setPageLabels: () => {},
      setToolbarsOpen: () => {},
      toggleToolbars: () => {},
      printMode,
      setPrintMode,
      addJob: (description: string) => console.warn('[reader]', description),
      openExternalLink: (url: string) => initial.onExternalLink?.(url),
    }),
    // The callbacks in `initial` are taken once, like the initial values.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the callbacks in `initial` are taken once, like the initial values
    [viewState, documentControl, printMode, pdfSettings],
  );
}
