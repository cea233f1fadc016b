import type { ViewState } from '@quillmere/data';
import {
  defaultPdfSettings,
  type PageLabelsReport,
  type PdfLayoutReport,
  type PdfSettings,
  type ReaderBindings,
  type ReadStatRecord,
} from '@quillmere/new-reader';
import {
  annotationsSelectors,
  applicationActions,
  authSelectors,
  jobsActions,
  pdfActions,
  pdfSelectors,
  readerActions,
  readerSelectors,
  reportActions,
  useAppDispatch,
  useAppSelector,
  type AppThunk,
  type DocumentControlActions,
  type ReaderData,
} from '@quillmere/state';
import { useMemo } from 'react';
// The router module the reader's own pages use, so the address's parameters are the same ones.
import { useParams } from 'react-router';
import { openExternalLink } from './openExternalLink';
import { readStatRanges } from './readStatRanges';

let jobCount = 0;
const readerJobId = () => `reader-${Date.now()}-${++jobCount}`;

/**
 * Saves the open book's view state. The page writes the book into the reader slice only once the
 * saved settings have loaded, and a cached book may open before that: until the slice names the
 * book of the address, a save would be filed under no book (or under the book read before), so
 * the change is kept locally only.
 */
function saveViewState(routeBookId: string | undefined, state: ViewState): AppThunk<Promise<unknown> | void> {
  return (dispatch, getState) => {
    if (!routeBookId || getState().ReaderState.readerData.bookId !== routeBookId) {
      dispatch(readerActions.updateLocalViewState(state));
      return;
    }
    return dispatch(readerActions.asyncActions.updateViewState(state));
  };
}

/**
 * The reader's bindings to the application store: the open book and its view state from the
 * reader slice, the PDF settings from the PDF slice, and every intent as the slice's action.
 */
export function useStoreReaderBindings(): ReaderBindings {
  const dispatch = useAppDispatch();
  const { bookId: routeBookId } = useParams();
  const readerData = useAppSelector(readerSelectors.getReaderData);
  const documentControl = useAppSelector(readerSelectors.getDocumentControl);
  const userId = useAppSelector((state) => authSelectors.getUser(state).id);
  const userPermissions = useAppSelector((state) => authSelectors.getUser(state).permissions);
  const accessToken = useAppSelector((state) => authSelectors.getUser(state).access_token);
  const settings = useAppSelector((state) => pdfSelectors.getPDF(state).settings);
  const selectedAnnotationId = useAppSelector((state) => annotationsSelectors.getSelectedAnnotation(state)?.id);

  const pdfSettings = useMemo<PdfSettings>(
    () => ({
      bufferSize: settings.bufferSize,
      flow: settings.flow === 'Vertical' ? 'Vertical' : defaultPdfSettings.flow,
      continuous: settings.continuous,
      gutterSize: settings.gutterSize,
      darkMode: settings.darkMode,
    }),
    [settings],
  );

  const intents = useMemo(
    () => ({
      updateViewState: (state: ViewState) => dispatch(saveViewState(routeBookId, state)),
      createReadStat: (records: ReadStatRecord[]) =>
        Promise.all(readStatRanges(records).map((range) => dispatch(reportActions.asyncActions.createReadStat(range)).unwrap())),
      setPdfLayout: (layout: PdfLayoutReport) => dispatch(pdfActions.updatePDFData(layout)),
      // A fresh object per request: the viewer carries out each request object once.
      requestNavigation: (action: DocumentControlActions) => dispatch(readerActions.updateDocumentControl({ ...action })),
      clearDocumentControl: () => dispatch(readerActions.clearDocumentControl()),
      // The slice declares the labels by location as texts; the reader keys whole labels.
      setPageLabels: (report: PageLabelsReport) =>
        dispatch(readerActions.updateReaderData(report as unknown as Partial<ReaderData>)),
      setToolbarsOpen: (open: boolean) => dispatch(applicationActions.updateApplication({ toolbarsOpen: open })),
      toggleToolbars: () => dispatch(applicationActions.toggleToolbars()),
      setPrintMode: (on: boolean) => dispatch(readerActions.updateReaderData({ printMode: on })),
      addJob: (description: string) => dispatch(jobsActions.addJob({ id: readerJobId(), description })),
      openExternalLink,
    }),
    [dispatch, routeBookId],
  );

  return useMemo<ReaderBindings>(
    () => ({
      ...intents,
      bookId: readerData.bookId || undefined,
      cloudId: readerData.cloudId || undefined,
      userId: userId || undefined,
      bookTitle: readerData.title || undefined,
      bookOptions: readerData.bookOptions,
      viewState: readerData.viewState,
      pdfSettings,
      documentControl,
      printMode: readerData.printMode,
      selectedAnnotationId,
      userPermissions,
      accessToken,
    }),
    [intents, readerData, userId, pdfSettings, documentControl, selectedAnnotationId, userPermissions, accessToken],
  );
}
