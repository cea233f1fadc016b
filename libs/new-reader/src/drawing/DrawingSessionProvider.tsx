import { newObjectId, OverlayAnnotationTypes, type Annotation, type OverlayAnnotation } from '@quillmere/data';
import {
  annotationsActions,
  annotationsSelectors,
  applicationActions,
  applicationSelectors,
  authSelectors,
  isConflict,
  isRefusal,
  jobsActions,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
  type RootState,
} from '@quillmere/state';
import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type ReactNode } from 'react';
import { useStore } from 'react-redux';
import { flushWhenLeaving } from './saveQueue';
import { DrawingSessionContext, inactiveSession, type AreaShape, type AreaStyle, type DrawingSessionValue, type DrawTool, type PendingItem } from './session';
import { DrawingSessionCore, drawingSaveToast } from './sessionCore';
import { DEFAULT_PEN_WIDTH } from './palette';
import { useDrawingModeUpkeep } from './selection';

type Item = OverlayAnnotation;

const OVERLAY_TYPES: ReadonlySet<string> = new Set(OverlayAnnotationTypes);
const asItem = (anno: Annotation | undefined): Item | undefined => (anno && OVERLAY_TYPES.has(anno.type) ? (anno as Item) : undefined);

/** The user's saved pen, as the annotation preferences of drawings hold it. */
function savedPen(prefs: Record<string, unknown> | undefined): { colour?: string; width?: number } {
  const colour = prefs?.stroke;
  const width = prefs?.strokeWidth;
  return {
    colour: typeof colour === 'string' && colour !== '' ? colour : undefined,
    width: typeof width === 'number' && Number.isFinite(width) && width > 0 ? width : undefined,
  };
}

/**
 * Drawing mode's session over the application store: what the palette and the page layers read
 * and call. The changes go through the session's save queue to the store's annotation calls (so
 * the offline outbox still applies), and stay shown ahead of the store until they are saved.
 */
export function DrawingSessionProvider({ children }: { children: ReactNode }) {
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const active = useAppSelector(annotationsSelectors.getCurrentlyDrawing) !== undefined;
  const penPrefs = useAppSelector((state) => applicationSelectors.getUserPrefs(state).annoPrefs.Path);
  const [, changed] = useReducer((count: number) => count + 1, 0);

  const coreRef = useRef<DrawingSessionCore>(undefined);
  if (!coreRef.current) {
    const state = () => store.getState();
    coreRef.current = new DrawingSessionCore({
      api: {
        create: (item) => dispatch(annotationsActions.asyncActions.add(item as Annotation)).unwrap(),
        update: (item) => dispatch(annotationsActions.asyncActions.update(item as Annotation)).unwrap(),
        // The store's delete wants the record (for its analytics event); only its id is sent.
        remove: (id) => dispatch(annotationsActions.asyncActions.delete(annotationsSelectors.getAnnotationById(state(), id) ?? ({ id } as Annotation))).unwrap(),
      },
      userId: () => authSelectors.getUser(state()).id || undefined,
      bookId: () => readerSelectors.getReaderData(state()).bookId || undefined,
      storeItem: (id) => asItem(annotationsSelectors.getAnnotationById(state(), id)),
      storePage: (pageNumber) =>
        annotationsSelectors.getBookAnnotationsForPage(state(), pageNumber).flatMap((anno) => asItem(anno) ?? []),
      newId: newObjectId,
      isRefusal,
      isConflict,
      onSaveError: (id, error) => {
        console.error('[drawing] save failed', id, error);
        const description = drawingSaveToast(isRefusal(error));
        if (description) dispatch(jobsActions.addJob({ id: `drawing-save-${newObjectId()}`, description }));
      },
      onChange: changed,
    });
  }
  const core = coreRef.current;

  const [tool, setToolState] = useState<DrawTool>('Select');
  const [areaColour, setAreaColour] = useState('#facc15');
  const [areaStyle, setAreaStyle] = useState<AreaStyle>('filled');
  const [areaShape, setAreaShape] = useState<AreaShape>('Rectangle');
  const [penSeen, setPenSeen] = useState(false);
  const [pendingItem, setPendingItem] = useState<PendingItem<Item>>();
  const [multi, setMultiState] = useState<readonly string[]>([]);
  const [multiDrag, setMultiDrag] = useState<{ dx: number; dy: number }>();
  const [editingTextId, setEditingTextId] = useState<string>();
  const [pendingTextId, setPendingTextId] = useState<string>();
  const textCloser = useRef<() => void>(undefined);
  // Once the user picks a colour or width here, preferences that load later do not undo it.
  const chosen = useRef({ colour: false, width: false });

  useEffect(() => {
    const saved = savedPen(penPrefs);
    const pen = {
      colour: chosen.current.colour ? core.pen.colour : (saved.colour ?? '#000000'),
      width: chosen.current.width ? core.pen.width : (saved.width ?? DEFAULT_PEN_WIDTH),
    };
    if (pen.colour === core.pen.colour && pen.width === core.pen.width) return;
    core.pen = pen;
    changed();
  }, [core, penPrefs]);

  // Leaving the page, or the reader closing, sends what waits out its quiet time.
  useEffect(() => {
    const flush = () => void core.queue.flush();
    const stop = flushWhenLeaving(flush);
    return () => {
      stop();
      flush();
    };
  }, [core]);

  const setMulti = useCallback((ids: readonly string[]) => setMultiState((old) => (!old.length && !ids.length ? old : ids)), []);

  const setTool = useCallback(
    (next: DrawTool) => {
      core.endRun();
      setMulti([]);
      // The Lasso selects what it picked after handing back to Select, so clearing first is safe.
      dispatch(annotationsActions.setSelectedAnnotation(undefined));
      setToolState(next);
    },
    [core, dispatch, setMulti],
  );

  const savePen = useCallback(
    (pen: { colour: string; width: number }) => {
      core.pen = pen;
      changed();
      void dispatch(applicationActions.asyncActions.updateAnnoPrefs({ type: 'Path', payload: { stroke: pen.colour, strokeWidth: pen.width } }));
    },
    [core, dispatch],
  );

  const setColour = useCallback(
    (value: string) => {
      chosen.current.colour = true;
      if (tool !== 'Pen' && tool !== 'Text') setTool('Pen');
      savePen({ colour: value, width: core.pen.width });
    },
    [core, tool, setTool, savePen],
  );

  const setWidth = useCallback(
    (value: number) => {
      chosen.current.width = true;
      if (tool !== 'Pen' && tool !== 'Eraser') setTool('Pen');
      savePen({ colour: core.pen.colour, width: value });
    },
    [core, tool, setTool, savePen],
  );

  const retrySaves = useCallback(() => void core.queue.flush(), [core]);

  const done = useCallback(() => {
    // A box being typed in is finished first, so what it holds is part of what is sent.
    textCloser.current?.();
    void core.done();
    dispatch(annotationsActions.updateCurrentTool('Select'));
    dispatch(annotationsActions.setSelectedAnnotation(undefined));
    dispatch(annotationsActions.updateCurrentlyDrawing(undefined));
  }, [core, dispatch]);

  // Drawing mode starting or ending: a fresh start on Select (a tap picks an item rather than
  // leaving a dot), the shell's own link handling off while drawing, nothing left selected.
  const wasActive = useRef(false);
  useEffect(() => {
    if (active === wasActive.current) return;
    wasActive.current = active;
    core.start();
    setToolState('Select');
    setMultiState([]);
    setMultiDrag(undefined);
    setEditingTextId(undefined);
    setPendingTextId(undefined);
    dispatch(annotationsActions.setSelectedAnnotation(undefined));
    void dispatch(applicationActions.asyncActions.updateNativeInterceptor(active ? 'off' : 'on'));
  }, [active, core, dispatch]);

  // Off drawing mode, what the server has is shown from the store again; a change still unsaved
  // (a failed save) stays shown until a retry saves it.
  const { unsaved } = core;
  useEffect(() => {
    if (active) return;
    let current = true;
    void core.queue.flush().then(() => {
      if (current) core.dropSavedOverrides();
    });
    return () => {
      current = false;
    };
  }, [active, unsaved, core]);

  const { overrides, notSaved, history } = core;
  const { colour, width } = core.pen;
  const value = useMemo<DrawingSessionValue<Item>>(() => {
    const live = { overrides, unsaved, notSaved, retrySaves, colour, width, pendingItem, setPendingItem };
    if (!active) return inactiveSession<Item>(live);
    return {
      ...live,
      active,
      tool,
      setTool,
      setColour,
      setWidth,
      areaColour,
      setAreaColour,
      areaStyle,
      setAreaStyle,
      areaShape,
      setAreaShape,
      penSeen,
      markPenSeen: () => setPenSeen(true),
      canUndo: history.undo.length > 0,
      canRedo: history.redo.length > 0,
      undo: () => core.undo(),
      redo: () => core.redo(),
      commitStroke: (pageNumber, points, startedAt) => core.commitStroke(pageNumber, points, startedAt),
      beginErase: () => core.beginErase(),
      eraseAt: (pageNumber, point, tolerance) => core.eraseAt(pageNumber, point, tolerance),
      endErase: () => core.endErase(),
      writeExternal: (id, anno) => core.writeExternal(id, anno),
      writeMany: (changes) => core.writeMany(changes),
      itemNow: (id) => core.itemNow(id),
      multi,
      setMulti,
      multiDrag,
      setMultiDrag,
      editingTextId,
      beginTextEdit: (id) => {
        core.beginTextEdit(id);
        setEditingTextId(id);
      },
      openTextBox: (id) => {
        setPendingTextId(id);
        setTool('Text');
      },
      pendingTextId,
      clearPendingText: () => setPendingTextId(undefined),
      setTextCloser: (close) => {
        textCloser.current = close;
      },
      dropTextCloser: (close) => {
        if (textCloser.current === close) textCloser.current = undefined;
      },
      closeOpenText: () => textCloser.current?.(),
      updateText: (anno) => core.updateText(anno),
      endTextEdit: (id, anno) => {
        core.endTextEdit(id, anno);
        setEditingTextId((open) => (open === id ? undefined : open));
      },
      done,
    };
  }, [
    active,
    overrides,
    unsaved,
    notSaved,
    retrySaves,
    colour,
    width,
    pendingItem,
    tool,
    setTool,
    setColour,
    setWidth,
    areaColour,
    areaStyle,
    areaShape,
    penSeen,
    history,
    core,
    multi,
    setMulti,
    multiDrag,
    editingTextId,
    pendingTextId,
    done,
  ]);

  return (
    <DrawingSessionContext.Provider value={value}>
      <DrawingModeUpkeep />
      {children}
    </DrawingSessionContext.Provider>
  );
}

function DrawingModeUpkeep() {
  useDrawingModeUpkeep();
  return null;
}
