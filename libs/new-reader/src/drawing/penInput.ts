import {
  classifyTouchStart,
  clientToPage,
  flingStep,
  flingVelocity,
  isEraserButton,
  isPinch,
  movePoints,
  pinchRatio,
  recentSamples,
  STROKE_LINGER_MS,
  type PanSample,
  type PointerKind,
  type ScreenRect,
} from './inputRules';
import type { DrawTool, Point } from './session';
import { eraserReach } from './strokeGeometry';

/** The little of a pointer event the pen layer reads. */
export interface PenPointer {
  pointerId: number;
  pointerType: string;
  button: number;
  buttons: number;
  clientX: number;
  clientY: number;
  getCoalescedEvents?: () => readonly { clientX: number; clientY: number }[];
  preventDefault(): void;
}

/** What the pen layer draws with and where its strokes go. */
export interface PenSession {
  tool: DrawTool;
  colour: string;
  width: number;
  penSeen: boolean;
  markPenSeen(): void;
  commitStroke(pageNumber: number, points: readonly Point[], startedAt?: number): void;
  beginErase(): void;
  eraseAt(pageNumber: number, point: Point, tolerance: number): boolean;
  endErase(): void;
}

export interface PenInputOptions {
  session(): PenSession;
  /** The page: its number, its size on screen in CSS pixels and the overlay scale. */
  page(): { pageNumber: number; width: number; height: number; scale: number };
  /** The layer's box on screen now. */
  measure(): ScreenRect | undefined;
  scrollBy(dx: number, dy: number): void;
  capture(pointerId: number): void;
  /** Something to paint changed: the stroke in progress or the lingering ones. */
  repaint(): void;
  now?(): number;
  requestFrame?(run: (time: number) => void): unknown;
  cancelFrame?(handle: unknown): void;
}

/** A stroke to draw on the live canvas, in page units. */
export interface LiveStroke {
  points: readonly Point[];
  colour: string;
  width: number;
}

interface Active {
  pointerId: number;
  kind: PointerKind;
  erase: boolean;
  points: Point[];
  startedAt: number;
  onScreen: ScreenRect | undefined;
}

interface Pan {
  anchor: Point;
  startSpread: number | undefined;
  pinched: boolean;
  samples: PanSample[];
}

const kindOf = (type: string): PointerKind => (type === 'pen' || type === 'touch' ? type : 'mouse');

function centroid(points: Iterable<Point>): Point {
  let x = 0;
  let y = 0;
  let count = 0;
  for (const point of points) {
    x += point.x;
    y += point.y;
    count += 1;
  }
  return count ? { x: x / count, y: y / count } : { x: 0, y: 0 };
}

function spread(points: Iterable<Point>): number | undefined {
  const [a, b] = [...points];
  return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : undefined;
}

/**
 * The pen layer's pointer handling without the screen: which presses draw, erase or scroll, the
 * stroke in progress, the strokes lingering after they were committed, and finger scrolling with
 * its fling. A pen once seen leaves fingers to scroll; a touch right after the pen lifts is the
 * hand resting on the glass.
 */
export class PenInput {
  private active: Active | undefined;
  private penDown = false;
  private penLiftedAt: number | undefined;
  private penSeen = false;
  private readonly fingers = new Map<number, Point>();
  private pan: Pan | undefined;
  private fling: unknown;
  private lingering: (LiveStroke & { until: number })[] = [];
  private readonly now: () => number;

  constructor(private readonly options: PenInputOptions) {
    this.now = options.now ?? (() => performance.now());
  }

  /** The strokes to show now: those still lingering, then the one in progress. */
  liveStrokes(): { strokes: LiveStroke[]; lingering: boolean } {
    const now = this.now();
    this.lingering = this.lingering.filter((stroke) => stroke.until > now);
    const strokes: LiveStroke[] = [...this.lingering];
    const active = this.active;
    if (active && !active.erase) {
      const { colour, width } = this.options.session();
      strokes.push({ points: active.points, colour, width });
    }
    return { strokes, lingering: this.lingering.length > 0 };
  }

  down(event: PenPointer): void {
    const kind = kindOf(event.pointerType);
    const session = this.options.session();
    if (kind === 'pen' && !this.penSeen) {
      this.penSeen = true;
      session.markPenSeen();
    }
    if (kind === 'touch') {
      this.touchDown(event);
      return;
    }
    // A palm resting before the pen touched was scrolling: the page stays where the pen is.
    if (kind === 'pen' && this.pan) this.endPan(false);
    if (this.active) return;
    if (kind === 'mouse' && event.button !== 0) return;
    if (kind === 'pen') this.penDown = true;
    const erase = session.tool === 'Eraser' || (kind === 'pen' && isEraserButton(event.button, event.buttons));
    this.begin(event, kind, erase);
  }

  move(event: PenPointer): void {
    // A drawing finger is followed too, so a pan that takes over starts from where it is.
    const finger = this.fingers.has(event.pointerId);
    if (finger) this.fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    const active = this.active;
    if (active && event.pointerId === active.pointerId) {
      for (const sample of movePoints(event)) this.addPoint(sample);
      if (!active.erase) this.options.repaint();
      return;
    }
    if (finger && this.pan) this.panMove();
  }

  up(event: PenPointer): void {
    this.release(event, false);
  }

  cancel(event: PenPointer): void {
    this.release(event, true);
  }

  /** The layer goes away: an erase gesture is closed, a fling stops. */
  dispose(): void {
    if (this.active?.erase) this.options.session().endErase();
    this.active = undefined;
    this.stopFling();
  }

  private touchDown(event: PenPointer): void {
    const verdict = classifyTouchStart({
      now: this.now(),
      penDown: this.penDown,
      penLiftedAt: this.penLiftedAt,
      drawingWith: this.active?.kind,
      penSeen: this.penSeen || this.options.session().penSeen,
      panning: !!this.pan,
      otherFingers: this.fingers.size,
    });
    if (verdict === 'ignore') return;
    event.preventDefault();
    this.fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (verdict === 'draw') {
      this.begin(event, 'touch', this.options.session().tool === 'Eraser');
      return;
    }
    if (verdict === 'cancel-and-pan') {
      // A second finger: the browser's gesture, not ink. What the eraser took stays taken.
      if (this.active?.erase) this.options.session().endErase();
      this.active = undefined;
      this.options.repaint();
    }
    if (this.pan) this.resetAnchor();
    else this.startPan();
  }

  private begin(event: PenPointer, kind: PointerKind, erase: boolean): void {
    event.preventDefault();
    try {
      this.options.capture(event.pointerId);
    } catch {
      // Capture refused: the stroke still follows the pointer while it stays over the layer.
    }
    const onScreen = this.options.measure();
    this.active = { pointerId: event.pointerId, kind, erase, points: [], startedAt: Date.now(), onScreen };
    if (erase) this.options.session().beginErase();
    this.addPoint({ x: event.clientX, y: event.clientY });
    if (!erase) this.options.repaint();
  }

  private addPoint(client: Point): void {
    const active = this.active!;
    const { pageNumber, width, height, scale } = this.options.page();
    const point = clientToPage(client, active.onScreen, width, height, scale);
    if (!active.erase) {
      active.points.push(point);
      return;
    }
    const session = this.options.session();
    session.eraseAt(pageNumber, point, eraserReach(session.width) / scale);
  }

  private release(event: PenPointer, cancelled: boolean): void {
    const kind = kindOf(event.pointerType);
    if (kind === 'pen') {
      this.penDown = false;
      this.penLiftedAt = this.now();
    }
    if (this.fingers.delete(event.pointerId) && this.pan) {
      if (this.fingers.size) this.resetAnchor();
      else this.endPan(true);
    }
    const active = this.active;
    if (!active || active.pointerId !== event.pointerId) return;
    this.active = undefined;
    const session = this.options.session();
    if (active.erase) {
      session.endErase();
      return;
    }
    // A finger stroke the browser took over for its own gesture is not ink.
    if (!(cancelled && kind === 'touch') && active.points.length) {
      const { pageNumber } = this.options.page();
      session.commitStroke(pageNumber, active.points, active.startedAt);
      this.lingering.push({ points: active.points, colour: session.colour, width: session.width, until: this.now() + STROKE_LINGER_MS });
    }
    this.options.repaint();
  }

  private startPan(): void {
    this.stopFling();
    this.pan = { anchor: centroid(this.fingers.values()), startSpread: spread(this.fingers.values()), pinched: false, samples: [] };
  }

  private resetAnchor(): void {
    const pan = this.pan!;
    pan.anchor = centroid(this.fingers.values());
    pan.startSpread = spread(this.fingers.values());
  }

  private panMove(): void {
    const pan = this.pan!;
    const now = this.now();
    const next = centroid(this.fingers.values());
    if (!pan.pinched && this.fingers.size >= 2 && isPinch(pinchRatio(pan.startSpread, spread(this.fingers.values())))) pan.pinched = true;
    const dx = pan.anchor.x - next.x;
    const dy = pan.anchor.y - next.y;
    pan.anchor = next;
    // A pinch belongs to the reader's zoom: nothing scrolls until the fingers lift.
    if (pan.pinched) return;
    this.options.scrollBy(dx, dy);
    pan.samples = recentSamples([...pan.samples, { t: now, dx, dy }], now);
  }

  private endPan(withFling: boolean): void {
    const pan = this.pan;
    this.pan = undefined;
    if (!pan || !withFling) return;
    const velocity = flingVelocity(recentSamples(pan.samples, this.now()), pan.pinched);
    if (velocity) this.startFling(velocity);
  }

  private startFling(start: { vx: number; vy: number }): void {
    const { requestFrame } = this.options;
    if (!requestFrame) return;
    let velocity: { vx: number; vy: number } | undefined = start;
    let last = this.now();
    const step = () => {
      const now = this.now();
      const taken = flingStep(velocity!, now - last);
      last = now;
      this.options.scrollBy(taken.scroll.dx, taken.scroll.dy);
      velocity = taken.velocity;
      this.fling = velocity ? requestFrame(step) : undefined;
    };
    this.fling = requestFrame(step);
  }

  private stopFling(): void {
    if (this.fling !== undefined) this.options.cancelFrame?.(this.fling);
    this.fling = undefined;
  }
}
