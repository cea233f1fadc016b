import { useCallback, useMemo, useRef } from 'react';
import { OverlayAnnotationTypes, type OverlayAnnotation, type OverlayTextAnnotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, authSelectors, booksSelectors, readerSelectors, tagsSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { FILTER_LABELS } from '../highlights/filterAnnoByOptions';
import { canEditAnnotation } from '../core/constants';
import type { PdfPageLayerProps } from '../core/pageLayers';
import { AreaLayer } from '../drawing/AreaLayer';
import { ItemBar } from '../drawing/ItemBar';
import { LassoLayer } from '../drawing/LassoLayer';
import { MultiSelection } from '../drawing/MultiSelection';
import { PenLayer } from '../drawing/PenLayer';
import { TextLayer } from '../drawing/TextLayer';
import { useSelectedItem } from '../drawing/selection';
import { useDrawingSession, type DrawingSessionValue } from '../drawing/session';
import { itemsToShow, type ShowContext } from './showRule';
import { overlayScaleOf, ShapesRenderer } from './ShapesRenderer';
import { useGroupSelection } from './useGroupSelection';
import { usePendingSelection } from './usePendingSelection';

const ITEM_TYPES: ReadonlySet<string> = new Set(OverlayAnnotationTypes);
const NO_ITEMS: readonly OverlayAnnotation[] = [];
const NO_BOXES: readonly OverlayTextAnnotation[] = [];

type Session = DrawingSessionValue<OverlayAnnotation>;

/**
 * The notes filter the page items follow: the one drawing mode's notes filter sets, else the one
 * saved in the view state (the same the text highlights follow); none when neither is set.
 */
function useItemFilter(): ShowContext<OverlayAnnotation>['filter'] {
  const sliceFilter = useAppSelector(annotationsSelectors.getAnnotationFilters);
  const saved = useAppSelector((state) => readerSelectors.getViewState(state).annotationFilter);
  const savedUsers = useAppSelector((state) => readerSelectors.getViewState(state).annotationFilterUsers);
  return useMemo(() => {
    if (sliceFilter) return { text: [FILTER_LABELS.filtering, ...sliceFilter.types].join('|'), users: sliceFilter.users };
    return saved && savedUsers ? { text: saved, users: savedUsers } : undefined;
  }, [sliceFilter, saved, savedUsers]);
}

/**
 * A PDF page's item layer on the store: the open book's items of the page as the notes filter and
 * drawing mode's unsaved changes have them, editable while the Select tool is out on this page.
 * Saves go through drawing mode's session while one is running (read when the save is made, never
 * when the page was drawn), otherwise straight to the store.
 */
export function ConnectedShapesRenderer({ pageNumber, width, height, scale, zIndex, visible = true, pageContainer }: PdfPageLayerProps) {
  const dispatch = useAppDispatch();
  const session = useDrawingSession() as unknown as Session;
  const sessionRef = useRef(session);
  sessionRef.current = session;

  const pageAnnotations = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, pageNumber));
  const bookId = useAppSelector(readerSelectors.getReaderData).bookId ?? '';
  const user = useAppSelector(authSelectors.getUser);
  const selected = useAppSelector((state) => annotationsSelectors.getSelectedAnnotation(state)?.id);
  const selectedItem = useSelectedItem();
  const books = useAppSelector(booksSelectors.getBooks);
  const tags = useAppSelector(tagsSelectors.getTags);
  const filter = useItemFilter();

  // Drawing mode works on any page shown, not only the one it started on.
  const drawing = session.active;
  const { tool } = session;
  const editable = drawing && tool === 'Select';
  const penOut = drawing && (tool === 'Pen' || tool === 'Eraser');
  const areaOut = drawing && tool === 'Area';
  const lassoOut = drawing && tool === 'Lasso';
  const textOut = drawing && tool === 'Text';

  const items = useMemo(
    () => (pageAnnotations as readonly { type?: string }[]).filter((a) => ITEM_TYPES.has(a.type ?? '')) as unknown as readonly OverlayAnnotation[],
    [pageAnnotations],
  );
  const { overrides, multi, multiDrag, editingTextId } = session;
  const shown = useMemo(
    () =>
      items.length || overrides.size
        ? itemsToShow(items, { pageNumber, bookId, userId: user.id || undefined, filter, drawing, overrides, multi, multiDrag, editingTextId })
        : NO_ITEMS,
    [items, pageNumber, bookId, user.id, filter, drawing, overrides, multi, multiDrag, editingTextId],
  );

  const mayEdit = useCallback((annotation: OverlayAnnotation) => canEditAnnotation(user, annotation), [user]);
  const onSelect = useCallback((id: string | null) => dispatch(annotationsActions.setSelectedAnnotation(id ?? '')), [dispatch]);

  const { add, update } = annotationsActions.asyncActions;
  const removeThunk = annotationsActions.asyncActions.delete;
  const handleAdd = useCallback(
    (annotation: OverlayAnnotation) => {
      const live = sessionRef.current;
      if (live.active) return live.writeExternal(annotation.id, annotation);
      return dispatch(add(annotation as never)).unwrap();
    },
    [dispatch, add],
  );
  const handleUpdate = useCallback(
    (annotation: OverlayAnnotation) => {
      const live = sessionRef.current;
      if (live.active) return live.writeExternal(annotation.id, annotation);
      return dispatch(update(annotation as never)).unwrap();
    },
    [dispatch, update],
  );
  const pageRef = useRef(pageAnnotations);
  pageRef.current = pageAnnotations;
  const handleDelete = useCallback(
    (id: string) => {
      const live = sessionRef.current;
      if (live.active) return live.writeExternal(id, null);
      const record = pageRef.current.find((held) => held.id === id);
      return record ? dispatch(removeThunk(record)).unwrap() : undefined;
    },
    [dispatch, removeThunk],
  );

  const overlayScale = overlayScaleOf(scale);
  useGroupSelection({
    enabled: editable && visible,
    pageContainer,
    width,
    overlayScale,
    items: shown,
    mayEdit,
    session,
    selected,
    select: onSelect,
  });

  const pageUnits = useMemo(() => ({ width: width / overlayScale, height: height / overlayScale }), [width, height, overlayScale]);
  usePendingSelection(pageNumber, pageAnnotations, pageUnits);

  const mediaContent = useMemo(() => ({ mediaContent: books, tagsContent: tags }), [books, tags]);

  const lassoItems = useMemo(() => (lassoOut ? shown.filter(mayEdit) : NO_ITEMS), [lassoOut, shown, mayEdit]);
  const textBoxes = useMemo(() => (textOut ? (shown.filter((item) => item.type === 'OverlayText') as OverlayTextAnnotation[]) : NO_BOXES), [textOut, shown]);

  if (!visible) return null;
  let toolLayer = null;
  if (penOut) {
    toolLayer = (
      <PenLayer
        pageNumber={pageNumber}
        width={width}
        height={height}
        scale={overlayScale}
        scrollContainer={pageContainer?.closest<HTMLElement>('.qm-pdf-scroll')}
      />
    );
  } else if (areaOut) {
    toolLayer = <AreaLayer pageNumber={pageNumber} width={width} height={height} scale={overlayScale} userId={user.id ?? ''} bookId={bookId} />;
  } else if (textOut) {
    toolLayer = <TextLayer pageNumber={pageNumber} width={width} height={height} scale={overlayScale} boxes={textBoxes} canEdit={mayEdit} userId={user.id ?? ''} bookId={bookId} />;
  } else if (lassoOut) {
    toolLayer = <LassoLayer pageNumber={pageNumber} width={width} height={height} scale={overlayScale} items={lassoItems} />;
  } else if (editable) {
    toolLayer = (
      <>
        {selectedItem?.location?.pageNumber === pageNumber && !multi.length && <ItemBar anno={selectedItem} scale={overlayScale} pageWidth={width} />}
        {multi.length > 0 && <MultiSelection pageNumber={pageNumber} scale={overlayScale} pageWidth={width} />}
      </>
    );
  }
  if (!shown.length && !editable) return toolLayer;
  return (
    <>
      {toolLayer}
      <ShapesRenderer
        pageNumber={pageNumber}
        width={width}
        height={height}
        scale={scale}
        annotations={shown}
        selectedAnnotation={selected}
        onSelectedAnnotationChange={onSelect}
        canEditAnnotation={mayEdit}
        currentlyDrawing={editable}
        bookId={bookId}
        handleAdd={handleAdd}
        handleUpdate={handleUpdate}
        handleDelete={handleDelete}
        mediaContent={mediaContent}
        zIndex={zIndex}
      />
    </>
  );
}
