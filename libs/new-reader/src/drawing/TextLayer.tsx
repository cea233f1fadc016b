import { TextBoxEditor, type TextBoxEditorHandle } from '@quillmere/annotations';
import { useMediaQuery } from '@quillmere/common';
import { newObjectId, type OverlayAnnotation, type OverlayTextAnnotation, type Rect } from '@quillmere/data';
import { cn, getPopupContainer } from '@quillmere/ui';
import { Bold, Italic, List } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type FocusEvent, type KeyboardEvent, type PointerEvent, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { scrollIntoViewNearest } from '../notes/threadStrip';
import { clientToPage } from './inputRules';
import { PEN_COLOURS } from './palette';
import { useDrawingSession, type DrawingSessionValue, type Point } from './session';
import { boxAt, boxBelow, boxInView, EMPTY_BOX_HEIGHT, FONT_SIZES, isEmptyText, newTextBox, placeBox, previousInReadingOrder, stepFontSize } from './textBoxRules';
import { toolLayerStyle, useTouchScrollLock } from './toolLayer';

type Box = OverlayTextAnnotation;
type Session = DrawingSessionValue<OverlayAnnotation>;

/** A press has to move this far across before it shows the box it would make. */
const DRAG_SHOWS_BOX = 8;
/** Screens this narrow get the format bar along the bottom, above the on-screen keyboard. */
const NARROW_QUERY = '(max-width: 767px)';
const BAR_WIDTH = 360;
const WINDOW_MARGIN = 8;

export interface TextLayerProps {
  pageNumber: number;
  /** The page's size on screen, CSS pixels. */
  width: number;
  height: number;
  /** The overlay scale: annotation units to CSS pixels. */
  scale: number;
  /** The page's text boxes, with drawing mode's changes. */
  boxes: readonly Box[];
  canEdit(anno: OverlayAnnotation): boolean;
  userId: string;
  bookId: string;
}

interface Press {
  pointerId: number;
  start: Point;
  /** A box (here or on another page) was open when the press began: a tap only closes it. */
  closing: boolean;
}

/** The scale the box's content is laid out at: page units when it grows with the page, else pixels. */
const contentScale = (box: Box, scale: number) => (box.data.scaleWithPage ? scale : 1);

/** The working box with what the editor holds, stamped only when that changed something. */
function withText(box: Box, html: string, measured: number): Box {
  const boxHeight = Math.max(EMPTY_BOX_HEIGHT, Math.ceil(measured));
  if (box.data.text === html && box.data.rect.height === boxHeight) return box;
  return { ...box, clientUpdated: new Date().toISOString(), data: { ...box.data, text: html, rect: { ...box.data.rect, height: boxHeight } } };
}

/** On the next frame, the open box is scrolled into view at its nearest edge. */
function keepInView(layer: HTMLElement | null): void {
  requestAnimationFrame(() => {
    const element = layer?.querySelector<HTMLElement>('[data-text-box-open]');
    if (element) scrollIntoViewNearest(element, false);
  });
}

/**
 * The Text tool over one page: a tap opens a new box where it was (a drag sets its width), a tap
 * on one of the user's boxes opens it again, Tab or Enter on an empty line starts the next box
 * below, Shift+Tab goes back to the one before. Nothing is saved until something is typed, and a
 * box left empty is never kept. One box is open in the whole reader at a time.
 */
export function TextLayer({ pageNumber, width, height, scale, boxes, canEdit, userId, bookId }: TextLayerProps) {
  const session = useDrawingSession() as unknown as Session;
  const layerRef = useRef<HTMLDivElement>(null);
  const editorRef = useRef<TextBoxEditorHandle>(null);
  const [open, setOpen] = useState<{ box: Box; key: number }>();
  const [preview, setPreview] = useState<Rect>();
  const [contentHeight, setContentHeight] = useState(EMPTY_BOX_HEIGHT);

  const latest = useRef({ session, boxes, canEdit, width, height, scale, pageNumber, userId, bookId });
  latest.current = { session, boxes, canEdit, width, height, scale, pageNumber, userId, bookId };
  // The open box as last saved or about to be, and the editor's text and height as last read.
  const working = useRef<Box>(undefined);
  const lastHtml = useRef('');
  const lastHeight = useRef(EMPTY_BOX_HEIGHT);
  const press = useRef<Press>(undefined);
  const fingers = useRef(new Set<number>());
  const opened = useRef(0);
  const finishing = useRef(false);

  const page = () => ({ width: latest.current.width / latest.current.scale, height: latest.current.height / latest.current.scale });

  /** The editor's text and its height in page units; the last ones read once the editor is gone. */
  const read = useCallback(() => {
    const root = editorRef.current?.root;
    const box = working.current;
    if (root && box) {
      const { scale: now } = latest.current;
      lastHeight.current = (root.offsetHeight * contentScale(box, now)) / now;
    }
    return { html: lastHtml.current, height: lastHeight.current };
  }, []);

  /**
   * Typing is saved as it goes, never while the box holds nothing to keep; `restyled` saves the
   * box's new size or colour even when its text is as it was.
   */
  const save = useCallback((restyled = false) => {
    const box = working.current;
    if (!box) return;
    const { html, height: measured } = read();
    if (isEmptyText(html)) return;
    const next = withText(box, html, measured);
    if (next === box && !restyled) return;
    working.current = next;
    latest.current.session.updateText(next as unknown as OverlayAnnotation);
    keepInView(layerRef.current);
  }, [read]);

  // Stable, so that the session can tell this layer's closer from another's.
  const finish = useCallback((): Box | undefined => {
    const box = working.current;
    if (!box || finishing.current) return undefined;
    finishing.current = true;
    const { html, height: measured } = read();
    const result = isEmptyText(html) ? null : withText(box, html, measured);
    const { session: live } = latest.current;
    live.endTextEdit(box.id, result as unknown as OverlayAnnotation | null);
    live.dropTextCloser(finishRef.current);
    working.current = undefined;
    finishing.current = false;
    setOpen(undefined);
    return result ?? { ...box, data: { ...box.data, rect: { ...box.data.rect, height: Math.max(EMPTY_BOX_HEIGHT, Math.ceil(measured)) } } };
  }, [read]);
  const finishRef = useRef(() => void finish());

  const openBox = useCallback((box: Box) => {
    const { session: live } = latest.current;
    const text = isEmptyText(box.data.text) ? '' : box.data.text;
    working.current = { ...box, data: { ...box.data, text } };
    lastHtml.current = text;
    lastHeight.current = box.data.rect.height;
    setContentHeight(box.data.rect.height);
    opened.current += 1;
    setOpen({ box: working.current, key: opened.current });
    live.beginTextEdit(box.id);
    live.setTextCloser(finishRef.current);
    keepInView(layerRef.current);
  }, []);

  const newBox = useCallback(
    (rect: Rect, from?: Box) => {
      const { session: live, userId: user, bookId: book, pageNumber: number } = latest.current;
      const origin = { id: newObjectId(), now: new Date().toISOString(), userId: user, bookId: book, pageNumber: number };
      openBox(newTextBox(origin, rect, from?.data.fill ?? live.colour, from?.data.fontSize ?? FONT_SIZES.initial));
    },
    [openBox],
  );

  // The box goes with the layer: a tool change or the end of drawing mode finishes it.
  useEffect(() => () => void finish(), [finish]);

  // A box the Select tool's double-click handed over opens here when it is on this page.
  const { pendingTextId } = session;
  useEffect(() => {
    if (!pendingTextId) return;
    const box = boxes.find((candidate) => candidate.id === pendingTextId);
    if (!box) return;
    session.clearPendingText();
    if (canEdit(box as unknown as OverlayAnnotation)) openBox((session.itemNow(box.id) as unknown as Box | null) ?? box);
  }, [pendingTextId, boxes, canEdit, session, openBox]);

  useTouchScrollLock(layerRef);

  const toPage = (event: { clientX: number; clientY: number }) =>
    clientToPage({ x: event.clientX, y: event.clientY }, layerRef.current?.getBoundingClientRect(), latest.current.width, latest.current.height, latest.current.scale);
  const ownPress = (event: { target: EventTarget }) => event.target instanceof Element && !!event.target.closest('[data-text-box-open], [data-text-format-bar]');

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (ownPress(event)) return;
    const { session: live } = latest.current;
    if (event.pointerType === 'touch') fingers.current.add(event.pointerId);
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (event.pointerType === 'pen') live.markPenSeen();
    if (event.pointerType === 'touch' && (fingers.current.size > 1 || live.penSeen)) {
      // A second finger is the reader's pinch; a finger after a pen is a resting palm.
      press.current = undefined;
      setPreview(undefined);
      return;
    }
    const closing = !!working.current || !!live.editingTextId;
    if (working.current) finish();
    else if (live.editingTextId) live.closeOpenText();
    event.preventDefault();
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Capture refused: the press still ends while the pointer stays over the page.
    }
    press.current = { pointerId: event.pointerId, start: toPage(event), closing };
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const held = press.current;
    if (!held || held.pointerId !== event.pointerId) return;
    const now = toPage(event);
    setPreview(Math.abs(now.x - held.start.x) >= DRAG_SHOWS_BOX ? placeBox(held.start, now, page()) : undefined);
  };

  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    fingers.current.delete(event.pointerId);
    const held = press.current;
    if (!held || held.pointerId !== event.pointerId) return;
    press.current = undefined;
    setPreview(undefined);
    const end = toPage(event);
    const { boxes: shown, canEdit: mayEdit, session: live } = latest.current;
    const hit = boxAt(shown, held.start);
    if (hit) {
      if (mayEdit(hit as unknown as OverlayAnnotation)) openBox((live.itemNow(hit.id) as unknown as Box | null) ?? hit);
      return;
    }
    if (held.closing && Math.abs(end.x - held.start.x) < DRAG_SHOWS_BOX) return;
    newBox(placeBox(held.start, end, page()));
  };

  const onPointerCancel = (event: PointerEvent<HTMLDivElement>) => {
    fingers.current.delete(event.pointerId);
    if (press.current?.pointerId !== event.pointerId) return;
    press.current = undefined;
    setPreview(undefined);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget || event.key !== 'Enter') return;
    event.preventDefault();
    const layer = layerRef.current!.getBoundingClientRect();
    const units = page().height / (layer.height || 1);
    newBox(boxInView({ top: -layer.top * units, bottom: (window.innerHeight - layer.top) * units }, page()));
  };

  const next = () => {
    const done = finish();
    if (done) newBox(boxBelow(done.data.rect, page().height), done);
  };
  const previous = () => {
    const box = working.current;
    if (!box) return;
    const { boxes: shown, canEdit: mayEdit, session: live } = latest.current;
    const others = shown.filter((candidate) => candidate.id !== box.id && mayEdit(candidate as unknown as OverlayAnnotation));
    const before = previousInReadingOrder([...others, box], box.id);
    if (!before) return;
    finish();
    openBox((live.itemNow(before.id) as unknown as Box | null) ?? before);
  };
  const escape = () => {
    finish();
    layerRef.current?.focus({ preventScroll: true });
  };
  const onEditorBlur = (boxId: string, event: FocusEvent<HTMLElement>) => {
    const to = event.relatedTarget;
    if (to instanceof Element && (to.closest('[data-text-format-bar]') || event.currentTarget.contains(to))) return;
    // A box already replaced (Tab, a press elsewhere) has nothing left to finish.
    if (working.current?.id === boxId) finish();
  };

  /** A size or colour change: the box takes it now, and is saved after the new layout. */
  const restyle = (change: Partial<Box['data']>) => {
    const box = working.current;
    if (!box) return;
    working.current = { ...box, clientUpdated: new Date().toISOString(), data: { ...box.data, ...change } };
    setOpen((current) => current && { ...current, box: working.current! });
    requestAnimationFrame(() => requestAnimationFrame(() => save(true)));
  };

  // The editor's content height decides the box's height on the page (its scaling does not).
  const openKey = open?.key;
  useLayoutEffect(() => {
    const root = editorRef.current?.root;
    if (!root || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setContentHeight(root.offsetHeight));
    observer.observe(root);
    return () => observer.disconnect();
  }, [openKey]);

  const box = open?.box;
  const s = box ? contentScale(box, scale) : scale;
  return (
    <div
      ref={layerRef}
      data-text-page={pageNumber}
      tabIndex={0}
      aria-label={`Page ${pageNumber}. Tap or press Enter to add a text box.`}
      className="focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-inset focus-visible:qm-ring-sky-600"
      style={toolLayerStyle(width, height, 'text')}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerCancel}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.preventDefault()}
    >
      {preview && (
        <div
          aria-hidden
          data-text-box-preview=""
          className="qm-pointer-events-none qm-absolute qm-rounded-sm"
          style={{ left: preview.x * scale, top: preview.y * scale, width: preview.width * scale, height: EMPTY_BOX_HEIGHT * scale, border: '1.5px dashed #0284c7' }}
        />
      )}
      {box && (
        <>
          <div
            data-text-box-open={box.id}
            className="qm-absolute qm-rounded-sm qm-bg-white/60 qm-outline qm-outline-2 qm-outline-offset-2 qm-outline-sky-600"
            style={{ left: box.data.rect.x * scale, top: box.data.rect.y * scale, width: box.data.rect.width * scale, height: Math.max(EMPTY_BOX_HEIGHT, contentHeight) * s, cursor: 'text' }}
          >
            <div style={{ width: (box.data.rect.width * scale) / s, transform: `scale(${s})`, transformOrigin: '0 0' }}>
              <TextBoxEditor
                key={open.key}
                ref={editorRef}
                boxId={box.id}
                initialHtml={box.data.text}
                style={editorStyle(box)}
                onChange={(html) => {
                  lastHtml.current = html;
                  save();
                }}
                onTab={(back) => (back ? previous() : next())}
                onEnterOnEmptyLine={next}
                onEscape={escape}
                onBlur={(event) => onEditorBlur(box.id, event)}
              />
            </div>
          </div>
          <FormatBar box={box} pageWidth={width} scale={scale} contentHeight={Math.max(EMPTY_BOX_HEIGHT, contentHeight) * s} editor={editorRef} onRestyle={restyle} />
        </>
      )}
    </div>
  );
}

function editorStyle(box: Box): CSSProperties {
  const { data } = box;
  return {
    color: data.fill,
    fontFamily: data.fontFamily || 'Arial',
    fontSize: data.fontSize,
    fontWeight: data.fontWeight ?? 400,
    lineHeight: data.lineHeight,
    wordBreak: data.wordBreak as CSSProperties['wordBreak'],
    overflowWrap: data.overflowWrap as CSSProperties['overflowWrap'],
    textAlign: data.textAlign as CSSProperties['textAlign'],
  };
}

const FORMAT_BUTTON =
  'qm-inline-flex qm-h-8 qm-min-w-8 qm-items-center qm-justify-center qm-rounded-md qm-px-1.5 qm-text-sm qm-font-semibold qm-text-slate-700 qm-transition-colors hover:qm-bg-slate-100 disabled:qm-opacity-40 [@media(pointer:coarse)]:qm-h-10 [@media(pointer:coarse)]:qm-min-w-10';

/** The on-screen keyboard's height over the bottom of the window, while a box is open. */
function useKeyboardInset(on: boolean): number {
  const [inset, setInset] = useState(0);
  useEffect(() => {
    const view = window.visualViewport;
    if (!on || !view) return;
    const measure = () => setInset(Math.max(0, window.innerHeight - (view.height + view.offsetTop)));
    measure();
    view.addEventListener('resize', measure);
    view.addEventListener('scroll', measure);
    return () => {
      view.removeEventListener('resize', measure);
      view.removeEventListener('scroll', measure);
    };
  }, [on]);
  return inset;
}

/** Moves the bar back inside the window, 8 px from its edges, whenever its place changes, on resize and on any scroll. */
function useKeptInWindow(ref: RefObject<HTMLElement | null>, enabled: boolean, place: string) {
  const [shift, setShift] = useState({ x: 0, y: 0 });
  useLayoutEffect(() => {
    if (!enabled) return;
    const measure = () => {
      const element = ref.current;
      if (!element) return;
      setShift((old) => {
        const box = element.getBoundingClientRect();
        const left = box.left - old.x;
        const top = box.top - old.y;
        const x = Math.max(WINDOW_MARGIN - left, Math.min(0, window.innerWidth - WINDOW_MARGIN - (left + box.width)));
        const y = Math.max(WINDOW_MARGIN - top, Math.min(0, window.innerHeight - WINDOW_MARGIN - (top + box.height)));
        return x === old.x && y === old.y ? old : { x, y };
      });
    };
    measure();
    window.addEventListener('resize', measure);
    document.addEventListener('scroll', measure, true);
    return () => {
      window.removeEventListener('resize', measure);
      document.removeEventListener('scroll', measure, true);
    };
  }, [ref, enabled, place]);
  return shift;
}

interface FormatBarProps {
  box: Box;
  pageWidth: number;
  scale: number;
  /** The open box's height on the page, pixels. */
  contentHeight: number;
  editor: RefObject<TextBoxEditorHandle | null>;
  onRestyle(change: Partial<Box['data']>): void;
}

const keepCaret = (event: { preventDefault(): void }) => event.preventDefault();

function SizeButton({ label, shown, disabled, onPress }: { label: string; shown: string; disabled: boolean; onPress(): void }) {
  return (
    <button type="button" tabIndex={-1} className={FORMAT_BUTTON} aria-label={label} title={label} disabled={disabled} onMouseDown={keepCaret} onClick={onPress}>
      {shown}
    </button>
  );
}

/** The open box's format bar: its buttons take no focus, so the caret stays in the box. */
function FormatBar({ box, pageWidth, scale, contentHeight, editor, onRestyle }: FormatBarProps) {
  const narrow = useMediaQuery(NARROW_QUERY);
  const ref = useRef<HTMLDivElement>(null);
  const inset = useKeyboardInset(narrow);
  const left = box.data.rect.x * scale;
  const top = box.data.rect.y * scale;
  const barLeft = Math.max(0, Math.min(left, pageWidth - BAR_WIDTH));
  const barTop = top > 52 ? top - 48 : top + contentHeight + 8;
  const shift = useKeptInWindow(ref, !narrow, `${barLeft},${barTop}`);
  const size = Number.isFinite(box.data.fontSize) ? box.data.fontSize : FONT_SIZES.initial;
  const colour = (box.data.fill || '#000000').toLowerCase();

  const bar = (
    <div
      ref={ref}
      role="toolbar"
      aria-label="Text format"
      data-text-format-bar=""
      // It takes the palette's place on narrow screens, where the tours' help tab stands aside too.
      data-hide-tour-help=""
      className={cn(
        'qm-z-[320] qm-flex qm-flex-wrap qm-items-center qm-gap-0.5 qm-rounded-lg qm-border qm-border-slate-200 qm-bg-white/95 qm-p-1 qm-shadow-lg qm-backdrop-blur',
        narrow ? 'qm-fixed qm-inset-x-2 qm-justify-center' : 'qm-absolute',
      )}
      style={
        narrow
          ? { bottom: `calc(${inset}px + env(safe-area-inset-bottom, 0px) + 8px)` }
          : {
              left: barLeft,
              top: barTop,
              transform: `translate(${shift.x}px, ${shift.y}px)`,
            }
      }
      onPointerDown={(event) => event.stopPropagation()}
      onMouseDown={keepCaret}
    >
      <button type="button" tabIndex={-1} className={FORMAT_BUTTON} aria-label="Bold" title="Bold (Ctrl+B)" onMouseDown={keepCaret} onClick={() => editor.current?.bold()}>
        <Bold aria-hidden className="qm-h-4 qm-w-4" />
      </button>
      <button type="button" tabIndex={-1} className={FORMAT_BUTTON} aria-label="Italic" title="Italic (Ctrl+I)" onMouseDown={keepCaret} onClick={() => editor.current?.italic()}>
        <Italic aria-hidden className="qm-h-4 qm-w-4" />
      </button>
      <button type="button" tabIndex={-1} className={FORMAT_BUTTON} aria-label="Bulleted list" title="Bulleted list" onMouseDown={keepCaret} onClick={() => editor.current?.toggleList()}>
        <List aria-hidden className="qm-h-4 qm-w-4" />
      </button>
      <span aria-hidden className="qm-mx-0.5 qm-h-5 qm-w-px qm-bg-slate-200" />
      <SizeButton label="Smaller text" shown="A−" disabled={size <= FONT_SIZES.min} onPress={() => onRestyle({ fontSize: stepFontSize(size, -1) })} />
      <span className="qm-w-6 qm-text-center qm-text-xs qm-tabular-nums qm-text-slate-600" aria-label={`Text size ${size}`}>
        {size}
      </span>
      <SizeButton label="Larger text" shown="A+" disabled={size >= FONT_SIZES.max} onPress={() => onRestyle({ fontSize: stepFontSize(size, 1) })} />
      <span aria-hidden className="qm-mx-0.5 qm-h-5 qm-w-px qm-bg-slate-200" />
      {PEN_COLOURS.map((swatch) => (
        <button
          key={swatch.value}
          type="button"
          tabIndex={-1}
          className={FORMAT_BUTTON}
          aria-label={`${swatch.label} text`}
          aria-pressed={colour === swatch.value}
          onMouseDown={keepCaret}
          onClick={() => onRestyle({ fill: swatch.value })}
        >
          <span
            aria-hidden
            className={cn('qm-h-4 qm-w-4 qm-rounded-full qm-border qm-border-black/20', colour === swatch.value && 'qm-ring-2 qm-ring-sky-600 qm-ring-offset-1')}
            style={{ background: swatch.value }}
          />
        </button>
      ))}
    </div>
  );
  // Drawn in the kit's popup root, whose styles it needs, when it is fixed to the window.
  return narrow ? createPortal(bar, getPopupContainer()) : bar;
}
