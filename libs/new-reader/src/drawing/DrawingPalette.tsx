import { useMediaQuery } from '@quillmere/common';
import type { OverlayAnnotation } from '@quillmere/data';
import { cn } from '@quillmere/ui';
import { Check, Eraser, GripHorizontal, ImagePlus, Lasso, MousePointer2, PenLine, Redo2, Square, Type, Undo2, type LucideIcon } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent, type ReactNode, type RefObject } from 'react';
import { usePinnedToolbars } from '../toolbars/usePinnedToolbars';
import { areaColourOf, areaStyleOf } from './areaRules';
import { AddResourceDialog } from './AddResourceDialog';
import { AREA_COLOURS, PEN_COLOURS, PEN_WIDTHS } from './palette';
import { dockedLeft, OFFERED_TOOLS, PALETTE_WIDTH, paletteTop, rovingIndex, saveLine, selectionHint } from './paletteRules';
import { useSelectedItem, useWriteSelected } from './selection';
import { colourOf, restyle, styleKind, widthOf, type Restyle } from './selectionRules';
import { useCanAddResource } from './useCanAddResource';
import { useDrawingSession, type AreaShape, type AreaStyle, type DrawingSessionValue, type DrawTool } from './session';

/** Screens narrower than this get the bar along the bottom instead of the column beside the pages. */
export const NARROW_PALETTE_QUERY = '(max-width: 767px)';

/** How often the docked column looks again at the pages (a zoom changes their size without a scroll). */
const DOCK_POLL_MS = 500;

const TOGGLES: { tool: DrawTool; label: string; icon: LucideIcon }[] = [
  { tool: 'Pen', label: 'Pen (P)', icon: PenLine },
  { tool: 'Eraser', label: 'Eraser for pen ink (E)', icon: Eraser },
  { tool: 'Text', label: 'Text box (T)', icon: Type },
  { tool: 'Area', label: 'Area highlight (A)', icon: Square },
];
const SELECT = { label: 'Select and move items', hint: 'Select and move items (Shift+click to add)', icon: MousePointer2 };
const LASSO = { label: 'Select several (L)', hint: 'Select several: drag a box (L)', icon: Lasso };

const isAreaColour = (value: string) => AREA_COLOURS.some((colour) => colour.value === value);

/**
 * Drawing mode's floating toolbar: the tools, the pen's colour and width or the area highlight's
 * colour, style and shape (with Select, those of the selected item), undo and redo, whether the
 * drawing is saved, and Done. A column docked beside the pages on wide screens, a bar along the
 * bottom on narrow ones (hidden there while a text box is typed in: its own bar takes the place).
 */
export function DrawingPalette({ tools = OFFERED_TOOLS }: { tools?: ReadonlySet<DrawTool> }) {
  const session = useDrawingSession();
  const narrow = useMediaQuery(NARROW_PALETTE_QUERY);
  if (!session.active) return null;
  if (narrow) return session.editingTextId ? null : <NarrowPalette session={session} tools={tools} />;
  return <WidePalette session={session} tools={tools} />;
}

interface Styling {
  selected: OverlayAnnotation | undefined;
  show: boolean;
  area: boolean;
  widths: boolean;
  swatches: readonly { value: string; label: string }[];
  swatchLabel: string;
  colour: string | undefined;
  width: number | undefined;
  areaStyle: AreaStyle;
  areaShape: AreaShape;
  eraser: boolean;
  pickColour(value: string): void;
  pickWidth(value: number): void;
  pickAreaStyle(value: AreaStyle): void;
  pickAreaShape(value: AreaShape): void;
}

/** What the style section shows and what its controls change: the tool's settings, or with Select the selected item. */
function useStyling(session: DrawingSessionValue): Styling {
  const selected = useSelectedItem();
  const writeSelected = useWriteSelected();
  const selecting = session.tool === 'Select' || session.tool === 'Lasso';
  const kind = selecting ? (selected ? styleKind(selected.type) : 'none') : undefined;
  const area = kind === undefined ? session.tool === 'Area' : kind === 'area';
  const areaData = selected?.data as Parameters<typeof areaColourOf>[0];

  const change = (edit: Restyle) => {
    if (!selected) return;
    const changed = restyle(selected, edit, new Date().toISOString());
    if (changed !== selected) writeSelected(changed.id, changed);
  };

  return {
    selected,
    show: kind !== 'none',
    area,
    widths: !area && (kind === undefined ? session.tool !== 'Text' : kind === 'pen'),
    swatches: area ? AREA_COLOURS : PEN_COLOURS,
    swatchLabel: area ? 'highlight' : session.tool === 'Text' || kind === 'text' ? 'text' : 'pen',
    colour: selected && kind ? (area ? areaColourOf(areaData) : colourOf(selected)) : area ? session.areaColour : session.colour,
    width: selected && kind ? widthOf(selected) : session.width,
    areaStyle: selected && area ? areaStyleOf(areaData) : session.areaStyle,
    areaShape: selected && area ? (selected.type as AreaShape) : session.areaShape,
    eraser: session.tool === 'Eraser',
    pickColour: (value) => {
      if (selected && kind) change(isAreaColour(value) ? { areaColour: value } : { colour: value });
      else if (area) session.setAreaColour(value);
      else session.setColour(value);
    },
    pickWidth: (value) => (selected && kind ? change({ width: value }) : session.setWidth(value)),
    pickAreaStyle: (value) => {
      if (selected && kind) change({ areaStyle: value, areaColour: areaColourOf(areaData) ?? AREA_COLOURS[0].value });
      else session.setAreaStyle(value);
    },
    pickAreaShape: (value) => (selected && kind ? change({ areaShape: value }) : session.setAreaShape(value)),
  };
}

const BUTTON = 'qm-inline-flex qm-items-center qm-justify-center qm-rounded-md qm-text-slate-700 qm-transition-colors hover:qm-bg-slate-100 focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-sky-600 disabled:qm-opacity-40 disabled:hover:qm-bg-transparent aria-pressed:qm-bg-sky-100 aria-pressed:qm-text-sky-900';

interface ToolButtonProps {
  label: string;
  hint?: string;
  pressed?: boolean;
  /** The id of the tray this button opens, while it is open or closed. */
  controls?: { id: string; open: boolean };
  disabled?: boolean;
  className?: string;
  onClick(): void;
  children: ReactNode;
}

function PaletteButton({ label, hint, pressed, controls, disabled, className, onClick, children }: ToolButtonProps) {
  return (
    <button
      type="button"
      data-palette-button=""
      aria-label={label}
      title={hint ?? label}
      aria-pressed={pressed}
      aria-controls={controls?.id}
      aria-expanded={controls?.open}
      disabled={disabled}
      className={cn(BUTTON, className)}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function ToolToggle({ session, tool, label, icon: Icon, className }: { session: DrawingSessionValue; tool: DrawTool; label: string; icon: LucideIcon; className: string }) {
  const out = session.tool === tool;
  return (
    <PaletteButton label={label} pressed={out} className={className} onClick={() => session.setTool(out ? 'Select' : tool)}>
      <Icon className="qm-h-5 qm-w-5" aria-hidden />
    </PaletteButton>
  );
}

function SelectButtons({ session, tools, className }: { session: DrawingSessionValue; tools: ReadonlySet<DrawTool>; className: string }) {
  return (
    <>
      <PaletteButton
        label={SELECT.label}
        hint={SELECT.hint}
        pressed={session.tool === 'Select'}
        className={className}
        onClick={() => session.tool !== 'Select' && session.setTool('Select')}
      >
        <SELECT.icon className="qm-h-5 qm-w-5" aria-hidden />
      </PaletteButton>
      {tools.has('Lasso') && (
        <PaletteButton
          label={LASSO.label}
          hint={LASSO.hint}
          pressed={session.tool === 'Lasso'}
          className={className}
          onClick={() => session.setTool(session.tool === 'Lasso' ? 'Select' : 'Lasso')}
        >
          <LASSO.icon className="qm-h-5 qm-w-5" aria-hidden />
        </PaletteButton>
      )}
    </>
  );
}

/** "Add resource", for those who may add one: opens the dialog for the page in view. */
function AddResourceButton({ className }: { className: string }) {
  const [open, setOpen] = useState(false);
  const { allowed, page } = useCanAddResource();
  if (!allowed) return null;
  return (
    <>
      <PaletteButton label="Add resource" className={className} onClick={() => setOpen(true)}>
        <ImagePlus className="qm-h-5 qm-w-5" aria-hidden />
      </PaletteButton>
      <AddResourceDialog open={open} onOpenChange={setOpen} pageNumber={page} />
    </>
  );
}

function UndoRedo({ session, className }: { session: DrawingSessionValue; className: string }) {
  return (
    <>
      <PaletteButton label="Undo (Ctrl+Z)" disabled={!session.canUndo} className={className} onClick={session.undo}>
        <Undo2 className="qm-h-5 qm-w-5" aria-hidden />
      </PaletteButton>
      <PaletteButton label="Redo (Ctrl+Shift+Z)" disabled={!session.canRedo} className={className} onClick={session.redo}>
        <Redo2 className="qm-h-5 qm-w-5" aria-hidden />
      </PaletteButton>
    </>
  );
}

/** The swatches and then either the area controls or the widths; nothing when the section does not apply. */
function StyleControls({ styling, className, wordClassName }: { styling: Styling; className: string; wordClassName: string }) {
  if (!styling.show) return null;
  const current = styling.colour?.toLowerCase();
  return (
    <>
      {styling.swatches.map((swatch) => (
        <PaletteButton
          key={swatch.value}
          label={`${swatch.label} ${styling.swatchLabel}`}
          pressed={current === swatch.value}
          className={className}
          onClick={() => styling.pickColour(swatch.value)}
        >
          <span
            aria-hidden
            className={cn('qm-h-5 qm-w-5 qm-rounded-full qm-border qm-border-black/20', current === swatch.value && 'qm-ring-2 qm-ring-sky-600 qm-ring-offset-2')}
            style={{ background: swatch.value }}
          />
        </PaletteButton>
      ))}
      {styling.area ? (
        <>
          <PaletteButton label="Filled" pressed={styling.areaStyle === 'filled'} className={wordClassName} onClick={() => styling.pickAreaStyle('filled')}>
            Fill
          </PaletteButton>
          <PaletteButton label="Outline" pressed={styling.areaStyle === 'outline'} className={wordClassName} onClick={() => styling.pickAreaStyle('outline')}>
            Line
          </PaletteButton>
          <PaletteButton label="Rectangle" pressed={styling.areaShape === 'Rectangle'} className={wordClassName} onClick={() => styling.pickAreaShape('Rectangle')}>
            <span aria-hidden className="qm-h-3.5 qm-w-5 qm-border-2 qm-border-current" />
          </PaletteButton>
          <PaletteButton label="Ellipse" pressed={styling.areaShape === 'Circle'} className={wordClassName} onClick={() => styling.pickAreaShape('Circle')}>
            <span aria-hidden className="qm-h-3.5 qm-w-5 qm-rounded-full qm-border-2 qm-border-current" />
          </PaletteButton>
        </>
      ) : (
        styling.widths &&
        PEN_WIDTHS.map((width) => (
          <PaletteButton
            key={width.value}
            label={styling.eraser ? `${width.eraser} eraser` : `${width.label} line`}
            pressed={styling.width === width.value}
            className={className}
            onClick={() => styling.pickWidth(width.value)}
          >
            <span aria-hidden className="qm-rounded-full qm-bg-current" style={{ width: 4 + 1.5 * width.value, height: 4 + 1.5 * width.value }} />
          </PaletteButton>
        ))
      )}
    </>
  );
}

/** Whether the drawing is saved; a polite live region says so to screen readers, and a failure offers a retry. */
function SaveLine({ session, visible }: { session: DrawingSessionValue; visible: 'all' | 'failure' }) {
  const line = saveLine(session.unsaved, session.notSaved);
  const failed = line === 'Not saved';
  return (
    <>
      <span role="status" aria-live="polite" className="qm-sr-only">
        {line}
      </span>
      {(visible === 'all' || failed) && (
        <div aria-hidden={!failed || undefined} className="qm-flex qm-flex-wrap qm-items-center qm-justify-center qm-gap-1 qm-text-xs" data-save-line={line}>
          <span className={failed ? 'qm-font-bold qm-text-red-700' : 'qm-text-slate-600'}>{line}</span>
          {failed && (
            <button type="button" data-palette-button="" className="qm-rounded qm-px-1 qm-font-medium qm-text-sky-800 qm-underline hover:qm-bg-slate-100" onClick={session.retrySaves}>
              Try again
            </button>
          )}
        </div>
      )}
    </>
  );
}

/**
 * One tabbable button at a time: the arrows move between the palette's buttons (wrapping), Home
 * and End go to the ends, and the first button takes focus when the palette opens.
 */
function useRovingFocus(ref: RefObject<HTMLElement | null>) {
  const current = useRef<HTMLElement>(undefined);
  const buttons = () => Array.from(ref.current?.querySelectorAll<HTMLElement>('[data-palette-button]:not(:disabled)') ?? []);

  useLayoutEffect(() => {
    const all = buttons();
    if (!current.current || !all.includes(current.current)) current.current = all[0];
    for (const button of all) button.tabIndex = button === current.current ? 0 : -1;
  });

  useEffect(() => {
    current.current = buttons()[0];
    current.current?.focus({ preventScroll: true });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only when the palette opens
  }, []);

  const onFocus = (event: { target: EventTarget }) => {
    const all = buttons();
    const target = event.target as HTMLElement;
    if (!all.includes(target)) return;
    current.current = target;
    for (const button of all) button.tabIndex = button === target ? 0 : -1;
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const all = buttons();
    const index = all.indexOf(event.target as HTMLElement);
    if (index < 0) return;
    const next = rovingIndex(event.key, index, all.length);
    if (next === undefined) return;
    event.preventDefault();
    event.stopPropagation();
    all[next].focus();
  };
  return { onFocus, onKeyDown };
}

interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/**
 * Where the column docks within the reading area (the palette's positioned parent): beside the
 * rightmost page in view. Measured at most once a frame, on any scroll and on resize, and now and
 * then for zooms; with no pen layer to measure the last place is kept.
 */
function useDockedLeft(ref: RefObject<HTMLElement | null>): number | undefined {
  const [left, setLeft] = useState<number>();
  useEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      const area = (ref.current?.offsetParent as HTMLElement | null) ?? ref.current?.parentElement;
      if (!area) return;
      const box = area.getBoundingClientRect();
      const pages: Box[] = Array.from(document.querySelectorAll('[data-pen-page]'), (page) => {
        const rect = page.getBoundingClientRect();
        return { left: rect.left - box.left, right: rect.right - box.left, top: rect.top - box.top, bottom: rect.bottom - box.top };
      });
      const docked = dockedLeft(pages, { width: area.clientWidth, height: area.clientHeight });
      if (docked !== undefined) setLeft(docked);
    };
    const soon = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    soon();
    const poll = setInterval(soon, DOCK_POLL_MS);
    document.addEventListener('scroll', soon, true);
    window.addEventListener('resize', soon);
    return () => {
      cancelAnimationFrame(frame);
      clearInterval(poll);
      document.removeEventListener('scroll', soon, true);
      window.removeEventListener('resize', soon);
    };
  }, [ref]);
  return left;
}

/** The grip: drags the palette by the pointer's movement, kept for the rest of drawing mode. */
function useGrip() {
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const drag = useRef<{ pointerId: number; x: number; y: number; from: { x: number; y: number } }>(undefined);
  const onPointerDown = (event: PointerEvent<HTMLElement>) => {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Capture refused: the drag still follows while the pointer stays over the grip.
    }
    drag.current = { pointerId: event.pointerId, x: event.clientX, y: event.clientY, from: offset };
  };
  const onPointerMove = (event: PointerEvent<HTMLElement>) => {
    const start = drag.current;
    if (!start || start.pointerId !== event.pointerId) return;
    setOffset({ x: start.from.x + event.clientX - start.x, y: start.from.y + event.clientY - start.y });
  };
  const onPointerEnd = (event: PointerEvent<HTMLElement>) => {
    if (drag.current?.pointerId === event.pointerId) drag.current = undefined;
  };
  return { offset, handlers: { onPointerDown, onPointerMove, onPointerUp: onPointerEnd, onPointerCancel: onPointerEnd } };
}

const TRAY_ID = 'drawing-style-tray';
const SHELL = 'qm-z-[300] qm-rounded-xl qm-border qm-border-slate-200 qm-bg-white/95 qm-shadow-lg qm-backdrop-blur';

function WidePalette({ session, tools }: { session: DrawingSessionValue; tools: ReadonlySet<DrawTool> }) {
  const ref = useRef<HTMLDivElement>(null);
  const roving = useRovingFocus(ref);
  const left = useDockedLeft(ref);
  const grip = useGrip();
  const top = paletteTop(usePinnedToolbars());
  const styling = useStyling(session);
  const selecting = session.tool === 'Select' || session.tool === 'Lasso';
  const cell = 'qm-h-10 qm-w-10';

  return (
    <div
      ref={ref}
      role="toolbar"
      aria-label="Drawing tools"
      aria-orientation="vertical"
      data-tour="reader.drawingPalette"
      data-drawing-palette="wide"
      data-hide-tour-help=""
      className={cn(SHELL, 'qm-absolute qm-flex qm-flex-col qm-items-center qm-gap-1.5 qm-p-1.5')}
      style={{
        width: PALETTE_WIDTH,
        top: top + grip.offset.y,
        ...(left === undefined ? { right: 16 - grip.offset.x } : { left: left + grip.offset.x }),
      }}
      onKeyDown={roving.onKeyDown}
      onFocus={roving.onFocus}
    >
      <div aria-label="Drag to move" title="Drag to move" className="qm-flex qm-h-4 qm-w-full qm-cursor-grab qm-touch-none qm-items-center qm-justify-center qm-text-slate-400 active:qm-cursor-grabbing" {...grip.handlers}>
        <GripHorizontal className="qm-h-4 qm-w-4" aria-hidden />
      </div>
      <div className="qm-grid qm-grid-cols-2 qm-gap-1">
        <SelectButtons session={session} tools={tools} className={cell} />
        {TOGGLES.filter((toggle) => tools.has(toggle.tool)).map((toggle) => (
          <ToolToggle key={toggle.tool} session={session} {...toggle} className={cell} />
        ))}
        <AddResourceButton className={cell} />
      </div>
      <div className="qm-grid qm-grid-cols-2 qm-gap-1">
        <UndoRedo session={session} className={cell} />
      </div>
      <hr className="qm-m-0 qm-w-full qm-border-slate-200" />
      {styling.show && (
        <div className="qm-grid qm-grid-cols-2 qm-gap-1" role="group" aria-label="Style">
          <StyleControls styling={styling} className={cell} wordClassName={cn(cell, 'qm-text-xs qm-font-semibold')} />
        </div>
      )}
      {selecting && !styling.selected && <p className="qm-m-0 qm-px-0.5 qm-text-center qm-text-xs qm-leading-snug qm-text-slate-600">{selectionHint(session.multi.length)}</p>}
      <PaletteButton label="Done drawing (Esc)" className="qm-h-10 qm-w-full qm-gap-1 qm-bg-sky-700 qm-font-semibold qm-text-white hover:qm-bg-sky-800" onClick={session.done}>
        <Check className="qm-h-4 qm-w-4" aria-hidden />
        Done
      </PaletteButton>
      <SaveLine session={session} visible="all" />
    </div>
  );
}

function NarrowPalette({ session, tools }: { session: DrawingSessionValue; tools: ReadonlySet<DrawTool> }) {
  const ref = useRef<HTMLDivElement>(null);
  const roving = useRovingFocus(ref);
  const [trayOpen, setTrayOpen] = useState(false);
  const styling = useStyling(session);
  const cell = 'qm-h-11 qm-w-10';
  const trayCell = 'qm-h-11 qm-w-[34px]';
  const dot = styling.colour ?? session.colour;

  return (
    <div
      ref={ref}
      role="toolbar"
      aria-label="Drawing tools"
      data-tour="reader.drawingPalette"
      data-drawing-palette="narrow"
      data-hide-tour-help=""
      className="qm-fixed qm-inset-x-0 qm-z-[300] qm-flex qm-flex-col qm-items-center qm-gap-2 qm-px-2"
      style={{ bottom: 'calc(16px + env(safe-area-inset-bottom, 0px))' }}
      onKeyDown={roving.onKeyDown}
      onFocus={roving.onFocus}
    >
      {trayOpen && (
        <div id={TRAY_ID} role="group" aria-label="Pen colour, width and options" className={cn(SHELL, 'qm-flex qm-max-w-[calc(100vw-16px)] qm-flex-wrap qm-justify-center qm-gap-0.5 qm-p-1')}>
          <StyleControls styling={styling} className={trayCell} wordClassName={cn(trayCell, 'qm-text-xs qm-font-semibold')} />
          <SelectButtons session={session} tools={tools} className={trayCell} />
          <AddResourceButton className={trayCell} />
        </div>
      )}
      <div data-palette-bar="" className={cn(SHELL, 'qm-flex qm-items-center qm-p-0.5')}>
        {TOGGLES.filter((toggle) => tools.has(toggle.tool)).map((toggle) => (
          <ToolToggle key={toggle.tool} session={session} {...toggle} className={cell} />
        ))}
        <PaletteButton label="Pen colour, width and options" controls={{ id: TRAY_ID, open: trayOpen }} className={cn(cell, trayOpen && 'qm-bg-sky-100')} onClick={() => setTrayOpen((open) => !open)}>
          <span aria-hidden className="qm-h-5 qm-w-5 qm-rounded-full qm-border-2 qm-border-white qm-shadow-[0_0_0_1px_rgba(0,0,0,0.3)]" style={{ background: dot }} />
        </PaletteButton>
        <UndoRedo session={session} className={cell} />
        <PaletteButton label="Done drawing (Esc)" className={cn(cell, 'qm-bg-sky-700 qm-text-white hover:qm-bg-sky-800')} onClick={session.done}>
          <Check className="qm-h-5 qm-w-5" aria-hidden />
        </PaletteButton>
      </div>
      <SaveLine session={session} visible="failure" />
    </div>
  );
}
