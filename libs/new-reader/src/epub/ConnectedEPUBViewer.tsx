import { useCallback, useMemo, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import type { Annotation, DocumentControlActions, PageLabel } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  bookmarksActions,
  bookmarksSelectors,
  readerActions,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useComponentSize } from '../pdf/useComponentSize';
import { useReaderView } from '../readerView/ReaderViewProvider';
import { usePinnedToolbars } from '../toolbars/usePinnedToolbars';
import { TOOLBAR_HEIGHT_PX } from '../toolbars/toolbarVisibility';
import { useSavedAnnotationFilter } from '../highlights/useSavedAnnotationFilter';
import { SelectionStream } from '../selection/SelectionStream';
import { useTextSelection, type SelectionState } from '../selection/TextSelectionContext';
import { useEpubDocumentContext, type ShownEpubSection } from './EpubDocumentContext';
import { EpubViewer } from './EpubViewer';
import { sectionTakesFocus } from './sectionFocus';
import { EPUB_THEMES, isEpubTheme } from './themes';

export interface ConnectedEPUBViewerProps {
  /**
   * Reader view lies over the pages while open: the pages stay laid out underneath, hidden, and
   * take no navigation request made meanwhile (those are reader view's own), only one made after
   * it closed. Reader view's own state when not given.
   */
  readerViewOpen?: boolean;
  /** Which of the book's annotations the pages show; the saved annotation filter unless told. */
  filterAnnotations?(annotations: readonly Annotation[]): readonly Annotation[];
}

const EMPTY: readonly Annotation[] = [];

/** The navigation request the pages carry out: none while reader view is open, nor the one made before it closed. */
function usePageControl(control: DocumentControlActions | undefined, readerViewOpen: boolean) {
  const heldSince = useRef<DocumentControlActions | undefined | null>(null);
  if (readerViewOpen && heldSince.current === null) heldSince.current = control;
  if (readerViewOpen) return undefined;
  if (heldSince.current !== null && control === heldSince.current) return undefined;
  heldSince.current = null;
  return control;
}

/** The EPUB viewer on the application store and the reader's context. */
export function ConnectedEPUBViewer({ readerViewOpen: readerViewOpenProp, filterAnnotations: filterGiven }: ConnectedEPUBViewerProps) {
  const readerViewShown = useReaderView().open;
  const readerViewOpen = readerViewOpenProp ?? readerViewShown;
  const dispatch = useAppDispatch();
  const context = useDocumentWithExtras();
  const epub = useEpubDocumentContext();
  const { customTextSelection, setCustomTextSelection, setSelectionState, setEpubSection, setEpubContents } = useTextSelection();
  const savedFilter = useSavedAnnotationFilter();
  const filterAnnotations = filterGiven ?? savedFilter;
  const boxRef = useRef<HTMLDivElement>(null);
  const size = useComponentSize(boxRef);
  const pinned = usePinnedToolbars();
  const [failure, setFailure] = useState<unknown>();

  const readerData = useAppSelector(readerSelectors.getReaderData);
  const { bookId, cloudId, viewState } = readerData;
  const control = usePageControl(useAppSelector(readerSelectors.getDocumentControl), readerViewOpen);
  const bookAnnotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const annotations = useMemo(
    () => (filterAnnotations ? filterAnnotations(bookAnnotations) : bookAnnotations).filter((a) => !a.deleted),
    [bookAnnotations, filterAnnotations],
  );
  const selectedAnnotationId = useAppSelector(annotationsSelectors.getSelectedAnnotation)?.id;
  const allBookmarks = useAppSelector(bookmarksSelectors.getBookmarks);
  const bookmarks = useMemo(() => allBookmarks.filter((b) => b.bookId === bookId && !b.deleted), [allBookmarks, bookId]);

  // The link's place is taken once, when the book opens; the address then follows the reader.
  const [searchParams] = useSearchParams();
  const [initialLocation] = useState(() => searchParams.get('p') ?? undefined);

  const request = useCallback((action: DocumentControlActions) => dispatch(readerActions.updateDocumentControl({ ...action })), [dispatch]);

  const onPageLabelsChange = useCallback(
    (labels: PageLabel[]) =>
      dispatch(
        readerActions.updateReaderData({
          pageLabels: labels,
          pageLabelsByLocation: Object.fromEntries(labels.map((l) => [String(l.value), l])) as unknown as Record<string, string>,
          loadingPageLabels: false,
          numPages: labels.length,
        }),
      ),
    [dispatch],
  );

  const heldLabels = useRef<Record<string, string>>({});
  heldLabels.current = useAppSelector(bookmarksSelectors.getBookmarkPageLabels);
  const onBookmarkLabels = useCallback(
    (labels: Record<string, string>) => {
      const held = heldLabels.current;
      for (const [id, label] of Object.entries(labels)) {
        if (held[id] !== label) dispatch(bookmarksActions.updateBookmarkPageLabels({ id, label }));
      }
    },
    [dispatch],
  );

  // The section now showing holds the book's selection: the card, the dialogs and the toolbars
  // read it through the text selection.
  const { setShownSection } = epub;
  const onShownSection = useCallback(
    (shown: ShownEpubSection) => {
      setShownSection(shown);
      setEpubSection(shown.section);
      setEpubContents(shown.contents);
    },
    [setShownSection, setEpubSection, setEpubContents],
  );
  const shown = epub.shownSection;
  const shownElement = shown?.element;
  // Another section's selection must not be undone when this one's goes.
  const onSelectionStateChange = useCallback(
    (state: SelectionState | undefined) =>
      setSelectionState((previous) => state ?? (previous?.referenceElement === shownElement ? undefined : previous)),
    [setSelectionState, shownElement],
  );

  if (failure !== undefined) throw failure;

  // The book is laid out only once its box has a size and the reader knows the book and cloud.
  const ready = !!bookId && !!cloudId && context.data !== undefined && typeof context.data !== 'string';
  const fontSize = typeof viewState?.epubFontSize === 'number' ? `${viewState.epubFontSize}rem` : undefined;

  // Bars that come and go lie over the book, so it keeps their room clear at its top and bottom
  // whether they are out or not: bringing them out covers no text and lays nothing out again.
  const barRoom = pinned ? 0 : TOOLBAR_HEIGHT_PX;
  const theme = viewState?.epubMode;

  return (
    <div
      className="qm-relative qm-h-full qm-w-full qm-overflow-hidden"
      style={{
        paddingTop: barRoom,
        paddingBottom: barRoom,
        background: isEpubTheme(theme) ? EPUB_THEMES[theme].body.background : undefined,
        visibility: readerViewOpen ? 'hidden' : undefined,
      }}
      aria-hidden={readerViewOpen || undefined}
    >
      <div ref={boxRef} className="qm-relative qm-h-full qm-w-full">
        {ready && (
          <EpubViewer
            data={context.data as ArrayBuffer}
            width={size.width}
            height={size.height}
            initialLocation={initialLocation}
            savedLocation={viewState?.location}
            themes={EPUB_THEMES}
            theme={theme}
            fontFamily={viewState?.epubFont}
            fontSize={fontSize}
            annotations={annotations ?? EMPTY}
            selectedAnnotationId={selectedAnnotationId}
            bookmarks={bookmarks}
            control={control}
            epubPages={readerData.bookOptions?.epubPages}
            setLocation={context.setLocation}
            onSectionChange={(frameWindow) => {
              if (sectionTakesFocus(document.activeElement, boxRef.current)) frameWindow.focus();
            }}
            onShownSection={onShownSection}
            onFindController={context.setFindController}
            onToggleToolbars={(show) =>
              show === undefined ? dispatch(applicationActions.toggleToolbars()) : dispatch(applicationActions.updateApplication({ toolbarsOpen: show }))
            }
            onSelectAnnotation={(annotation) => dispatch(annotationsActions.setSelectedAnnotation(annotation.id))}
            onDeselectAnnotation={() => dispatch(annotationsActions.setSelectedAnnotation(undefined))}
            onTocChange={context.setOutline}
            onKeyUp={(event) => {
              if (event.key === 'ArrowRight') request({ type: 'next' });
              else if (event.key === 'ArrowLeft') request({ type: 'prev' });
            }}
            onPageLabelsChange={onPageLabelsChange}
            onBookmarkLabels={onBookmarkLabels}
            setDocumentControl={request}
            onUpdateEpubPages={(epubPages) => void dispatch(readerActions.asyncActions.updateEpubPages({ bookId, epubPages }))}
            onOpened={epub.setEpub}
            onOpenFailed={() => setFailure({ type: 'DocumentError' })}
            customTextSelection={customTextSelection}
            setCustomTextSelection={setCustomTextSelection}
          />
        )}
        {ready && shown?.window.document?.body && (
          <SelectionStream
            custom={customTextSelection}
            element={shown.window.document.body}
            boundsElement={shown.element}
            markersContainer={boxRef.current}
            selectionCanvasContainer={shown.element}
            pointerEventsBounds={shown.element}
            window={shown.window}
            location={viewState?.location ?? ''}
            onSelectionStateChange={onSelectionStateChange}
          />
        )}
      </div>
    </div>
  );
}
