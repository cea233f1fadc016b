import { filterWebKitRects, isAppleTouchDevice, isWebKitPaint, unionBox, type Box } from './geometry';
import { heldPress } from './recentPress';
import { boundaryAtPoint, wordRangeAt, type TestPoint } from './textPoints';

/** A press held this long selects the word under it. */
export const HOLD_TIME_MS = 500;
export const MARKER_SIZE = 24;
export const MARKER_BAR_WIDTH = 2.5;
export const MARKER_COLOR = '#00A9A9';
export const SELECTION_COLOR = '#00A9A980';
/** Half a pixel, so that filled rectangles land on whole device pixels. */
export const SUBPIXEL_OFFSET = 0.5;
/** A finger on a handle holds its disc, which hangs below the line: the text it means is this far up. */
export const MARKER_SHIFT_Y = 24;

export interface CustomSelectionState {
  range: Range;
  startHeight: number;
  endHeight: number;
  selecting: boolean;
}

export interface CustomSelectionOptions {
  /** Where handle positions are measured from (the page's text layer, the section's view element). */
  boundsElement?: Element;
  /** How an element's box is measured; the element's client box by default. */
  mapBounds?: (element: Element) => Box;
  markerShiftY?: number;
  selectionColor?: string;
  /** Where the painting canvas goes; the element by default. */
  canvasContainer?: HTMLElement;
  /** Accepted for frames whose view is offset; the offset of a frame is read from the frame itself. */
  pointerEventsBounds?: Element;
  holdTime?: number;
  onSelectionChange?(state: CustomSelectionState | undefined): void;
  userAgent?: string;
}

type Handle = 'start' | 'end';

const samePlace = (a: Range, b: Range) =>
  a.startContainer === b.startContainer && a.startOffset === b.startOffset && a.endContainer === b.endContainer && a.endOffset === b.endOffset;

/**
 * The reader's own text selection for fingers and pens, where the web view's selection is off: a
 * long press selects the word under it, two handles stretch the selection and may cross, and the
 * selected runs are painted on a canvas of the selection's size.
 */
export class CustomSelection {
  private readonly doc: Document;
  private readonly win: Window;
  private readonly canvas: HTMLCanvasElement;
  private readonly canvasContainer: HTMLElement;
  private readonly boundsElement: Element;
  private readonly holdTime: number;
  private readonly webkit: boolean;
  private readonly apple: boolean;
  private state: CustomSelectionState | undefined;
  private lastRange: Range | undefined;
  private moving: Handle | undefined;
  private grab: { x: number; y: number } | undefined;
  private holdTimer: ReturnType<typeof setTimeout> | undefined;
  private pendingPoint: { client: TestPoint; page: TestPoint } | undefined;
  private frame: number | undefined;
  private transform = { offsetX: 0, offsetY: 0, scale: 1 };
  private readonly cleanups: (() => void)[] = [];
  private destroyed = false;

  constructor(
    private readonly element: HTMLElement,
    private readonly handles: { start: HTMLElement; end: HTMLElement },
    private readonly options: CustomSelectionOptions = {},
  ) {
    if (!element.ownerDocument?.defaultView) throw new Error('Element has no document');
    this.doc = element.ownerDocument;
    this.win = element.ownerDocument.defaultView;
    this.canvasContainer = options.canvasContainer ?? element;
    if (!this.canvasContainer.ownerDocument) throw new Error('Container does not have an owner document');
    this.boundsElement = options.boundsElement ?? element;
    this.holdTime = options.holdTime ?? HOLD_TIME_MS;
    const agent = options.userAgent ?? this.win.navigator.userAgent;
    this.webkit = isWebKitPaint(agent);
    this.apple = isAppleTouchDevice(agent);
    // Its own compositing layer, so painting the canvas does not repaint the page's text.
    if (this.apple) element.style.transform = 'translate3d(0, 0, 0)';

    this.canvas = this.canvasContainer.ownerDocument.createElement('canvas');
    this.canvas.className = 'qm-custom-selection';
    Object.assign(this.canvas.style, { position: 'absolute', pointerEvents: 'none', zIndex: '1', left: '0', top: '0', width: '0', height: '0' });
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.canvasContainer.appendChild(this.canvas);
    this.hideHandles();

    this.listen(element, 'pointerdown', this.onElementDown);
    this.listen(element, 'pointerup', this.cancelHold);
    this.listen(element, 'pointercancel', this.cancelHold);
    for (const which of ['start', 'end'] as const) {
      const handle = handles[which];
      this.listen(handle, 'pointerdown', (event) => this.onHandleDown(which, event as PointerEvent));
      this.listen(handle, 'pointermove', (event) => this.onHandleMove(event as PointerEvent));
      this.listen(handle, 'pointerup', (event) => this.onHandleUp(event as PointerEvent));
      this.listen(handle, 'pointercancel', (event) => this.onHandleUp(event as PointerEvent));
    }

    // The press that switched this selection on may still be held: it counts as a long press.
    const press = heldPress(this.holdTime);
    if (press && typeof (press.target as Node | null)?.nodeType === 'number' && element.contains(press.target as Node)) {
      this.startHold(press, this.holdTime - (performance.now() - press.at));
    }
  }

  private listen(target: EventTarget, type: string, handler: (event: Event) => void) {
    target.addEventListener(type, handler);
    this.cleanups.push(() => target.removeEventListener(type, handler));
  }

  // ---- Long press ----

  private readonly onElementDown = (event: Event) => {
    const e = event as PointerEvent;
    if (this.handles.start.contains(e.target as Node) || this.handles.end.contains(e.target as Node)) return;
    this.startHold({ target: e.target, client: { x: e.clientX, y: e.clientY }, page: { x: e.pageX, y: e.pageY } }, this.holdTime);
  };

  private startHold(press: { target: EventTarget | null; client: TestPoint; page: TestPoint }, wait: number) {
    this.stopHoldTimer();
    this.holdTimer = setTimeout(() => {
      this.holdTimer = undefined;
      if (this.lastRange) return;
      this.selectWordAt(press.target, this.apple ? press.page : press.client);
    }, Math.max(0, wait));
  }

  /** A release before the long press fired: a short tap, which removes the selection. */
  private readonly cancelHold = () => {
    if (this.holdTimer === undefined) return;
    this.stopHoldTimer();
    this.clear();
  };

  private stopHoldTimer() {
    clearTimeout(this.holdTimer);
    this.holdTimer = undefined;
  }

  /** Selects the word under a point of the element's document. */
  selectWordAt(target: EventTarget | null, point: TestPoint): boolean {
    const range = wordRangeAt(this.element, target, point);
    if (!range) return false;
    this.moving = undefined;
    this.clear();
    this.apply(range);
    return true;
  }

  // ---- Handles ----

  private onHandleDown(which: Handle, event: PointerEvent) {
    event.preventDefault();
    event.stopPropagation();
    this.moving = which;
    // Where on the disc it was taken hold of: the point followed is the middle of the line the
    // handle stands for, however far below it the finger or pen is.
    const handle = this.handles[which].getBoundingClientRect();
    const line = (which === 'start' ? this.state?.startHeight : this.state?.endHeight) ?? 0;
    this.grab = line > 0 ? { x: event.clientX - handle.left, y: event.clientY - (handle.top - line / 2) } : undefined;
    try {
      (event.currentTarget as Element).setPointerCapture(event.pointerId);
    } catch {
      // A pointer that is already gone cannot be captured; its moves simply stop.
    }
  }

  private onHandleMove(event: PointerEvent) {
    if (!this.moving) return;
    event.preventDefault();
    if (this.state && !this.state.selecting) this.setState({ ...this.state, selecting: true });
    const grab = this.grab ?? { x: 0, y: this.options.markerShiftY ?? MARKER_SHIFT_Y };
    const offset = this.frameOffset();
    this.pendingPoint = {
      client: { x: event.clientX - offset.left - grab.x, y: event.clientY - offset.top - grab.y },
      page: { x: event.pageX - offset.left - grab.x, y: event.pageY - offset.top - grab.y },
    };
    if (this.frame === undefined) {
      this.frame = this.win.requestAnimationFrame(() => {
        this.frame = undefined;
        const point = this.pendingPoint;
        this.pendingPoint = undefined;
        if (point && this.moving) this.moveHandleTo(this.apple ? point.page : point.client);
      });
    }
  }

  private onHandleUp(event: PointerEvent) {
    if (!this.moving) return;
    event.preventDefault();
    this.moving = undefined;
    if (this.state?.selecting) this.setState({ ...this.state, selecting: false });
  }

  /** Moves the dragged handle's end of the selection to the text at a point of the element's document. */
  moveHandleTo(point: TestPoint, handle: Handle | undefined = this.moving): void {
    const last = this.lastRange;
    if (!handle || !last) return;
    const target = this.targetAt(point);
    const boundary = target && boundaryAtPoint(target, this.element, point);
    if (!boundary) return;
    const protectedNode = handle === 'end' ? last.startContainer : last.endContainer;
    const protectedOffset = handle === 'end' ? last.startOffset : last.endOffset;
    const range = this.doc.createRange();
    if (handle === 'end') {
      range.setStart(protectedNode, protectedOffset);
      range.setEnd(boundary.node, boundary.offset);
    } else {
      range.setEnd(protectedNode, protectedOffset);
      range.setStart(boundary.node, boundary.offset);
    }
    if (range.collapsed) {
      // The handle crossed the other one: the ends swap, and so do the handles' roles.
      if (handle === 'end') {
        range.setStart(boundary.node, boundary.offset);
        range.setEnd(protectedNode, protectedOffset);
      } else {
        range.setStart(protectedNode, protectedOffset);
        range.setEnd(boundary.node, boundary.offset);
      }
      if (range.collapsed) return;
      if (this.moving) this.moving = handle === 'end' ? 'start' : 'end';
    }
    this.apply(range);
  }

  /** The node under a point, found with both handles out of the way. */
  private targetAt(point: TestPoint): Node | undefined {
    const { start, end } = this.handles;
    const hidden = [start.style.visibility, end.style.visibility];
    start.style.visibility = 'hidden';
    end.style.visibility = 'hidden';
    const x = this.apple ? point.x - this.win.scrollX : point.x;
    const y = this.apple ? point.y - this.win.scrollY : point.y;
    const found = this.doc.elementFromPoint(x, y) ?? this.doc.body;
    start.style.visibility = hidden[0];
    end.style.visibility = hidden[1];
    if (!found) return undefined;
    for (const child of Array.from(found.childNodes)) {
      if (child.nodeType !== 3) continue;
      const r = this.doc.createRange();
      r.selectNodeContents(child);
      if (Array.from(r.getClientRects()).some((b) => b.top < point.y && point.y < b.bottom && b.left <= point.x && point.x <= b.right)) return child;
    }
    return found;
  }

  // ---- Applying and painting ----

  private apply(range: Range) {
    if (this.lastRange && samePlace(this.lastRange, range)) return;
    const rects = this.paintedRects(range);
    this.alignHandles(range, rects);
    this.paint(range, rects);
    const first = rects[0];
    const lastRect = rects[rects.length - 1];
    this.lastRange = range.cloneRange();
    this.setState({
      range: this.lastRange,
      startHeight: first?.height ?? 0,
      endHeight: lastRect?.height ?? 0,
      selecting: this.state?.selecting ?? false,
    });
    this.showHandles();
  }

  private paintedRects(range: Range): Box[] {
    const rects: Box[] = Array.from(range.getClientRects());
    return this.webkit ? filterWebKitRects(rects) : rects;
  }

  /** The offset of the element's document (a section frame) inside the document of the handles and the canvas. */
  private frameOffset(): { left: number; top: number } {
    const frame = this.win.frameElement;
    if (!frame || this.handles.start.ownerDocument === this.doc) return { left: 0, top: 0 };
    const box = this.mapBox(frame);
    return { left: box.left, top: box.top };
  }

  private mapBox(element: Element): Box {
    return this.options.mapBounds?.(element) ?? element.getBoundingClientRect();
  }

  /** A box of the element's document in the coordinates of a container (handles, canvas). */
  private inContainer(box: { left: number; top: number }, container: Element) {
    const offset = this.frameOffset();
    const origin = this.mapBox(container);
    return { left: box.left + offset.left - origin.left + container.scrollLeft, top: box.top + offset.top - origin.top + container.scrollTop };
  }

  private alignHandles(range: Range, rects: Box[]) {
    const bounds = range.getBoundingClientRect();
    const first = rects[0] ?? bounds;
    const last = rects[rects.length - 1] ?? bounds;
    this.placeHandle(this.handles.start, { left: first.left, top: first.bottom }, first.height);
    this.placeHandle(this.handles.end, { left: last.right, top: last.bottom }, last.height);
  }

  private placeHandle(handle: HTMLElement, at: { left: number; top: number }, lineHeight: number) {
    const container = handle.offsetParent ?? handle.parentElement;
    const place = container ? this.inContainer(at, container) : at;
    handle.style.left = `${place.left}px`;
    handle.style.top = `${place.top}px`;
    handle.style.setProperty('--qm-marker-bar', `${lineHeight}px`);
  }

  private paint(range: Range, rects: Box[]) {
    const bounds = range.getBoundingClientRect();
    const box = unionBox(rects) ?? bounds;
    const place = this.inContainer(box, this.canvasContainer);
    const ratio = this.win.devicePixelRatio || 1;
    const scale = this.transform.scale;
    this.canvas.style.left = `${place.left}px`;
    this.canvas.style.top = `${place.top}px`;
    this.canvas.style.width = `${box.width}px`;
    this.canvas.style.height = `${box.height}px`;
    this.canvas.width = Math.ceil(box.width * ratio);
    this.canvas.height = Math.ceil(box.height * ratio);
    const context = this.canvas.getContext?.('2d');
    if (!context) return;
    context.setTransform(ratio * scale, 0, 0, ratio * scale, this.transform.offsetX * ratio, this.transform.offsetY * ratio);
    context.clearRect(0, 0, box.width, box.height);
    context.fillStyle = this.options.selectionColor ?? SELECTION_COLOR;
    for (const rect of rects) {
      context.fillRect(rect.left - box.left + SUBPIXEL_OFFSET, rect.top - box.top + SUBPIXEL_OFFSET, rect.width, rect.height);
    }
  }

  private showHandles() {
    this.handles.start.style.display = '';
    this.handles.end.style.display = '';
  }

  private hideHandles() {
    this.handles.start.style.display = 'none';
    this.handles.end.style.display = 'none';
  }

  private setState(state: CustomSelectionState | undefined) {
    if (state === this.state) return;
    this.state = state;
    if (!this.destroyed) this.options.onSelectionChange?.(state);
  }

  // ---- Operations ----

  /** The selection now, or none. */
  get current(): CustomSelectionState | undefined {
    return this.state;
  }

  /**
   * Removes the selection. This always clears, also when the page has been drawn again and the old
   * range has no boxes left: a selection that cannot be seen must not stay selected.
   */
  clear(): void {
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.canvas.style.width = '0';
    this.canvas.style.height = '0';
    this.hideHandles();
    this.lastRange = undefined;
    this.setState(undefined);
  }

  /** Paints the last selection again under a new content transform (a zoom in progress). */
  refresh(transform: { offsetX: number; offsetY: number; scale: number }): void {
    this.transform = transform;
    const range = this.lastRange;
    if (!range) return;
    const rects = this.paintedRects(range);
    this.alignHandles(range, rects);
    this.paint(range, rects);
  }

  /** Takes the canvas out of the page. */
  remove(): void {
    this.canvas.remove();
  }

  /** Clears the selection and stops listening for good. */
  destroy(): void {
    this.clear();
    this.destroyed = true;
    this.stopHoldTimer();
    if (this.frame !== undefined) this.win.cancelAnimationFrame(this.frame);
    for (const cleanup of this.cleanups.splice(0)) cleanup();
  }
}
