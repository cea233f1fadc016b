import type { Rect } from '@quillmere/data';
import { regionFromDrag } from './areaRules';
import { clientToPage, type ScreenRect } from './inputRules';
import type { Point } from './session';

/** The little of a pointer event the area layer reads. */
export interface AreaPointer {
  pointerId: number;
  pointerType: string;
  button: number;
  clientX: number;
  clientY: number;
}

export interface AreaInputOptions {
  session(): { penSeen: boolean; markPenSeen(): void };
  /** The page's size on screen in CSS pixels and the overlay scale. */
  page(): { width: number; height: number; scale: number };
  /** The layer's box on screen now. */
  measure(): ScreenRect | undefined;
  capture(pointerId: number): void;
  release(pointerId: number): void;
  /** The region being dragged changed (none when the drag ended or was dropped). */
  preview(region: Rect | undefined): void;
  /** A drag ended on a region large enough to keep. */
  place(region: Rect): void;
}

interface Drag {
  pointerId: number;
  onScreen: ScreenRect | undefined;
  start: Point;
  end: Point;
}

/**
 * Turns presses on a page into area regions: a drag with the mouse's main button, a pen or one
 * finger. A finger places nothing once a pen has been used (a resting palm), and a second finger
 * drops the drag, leaving the gesture to the reader's pinch zoom.
 */
export class AreaInput {
  private drag: Drag | undefined;
  private readonly fingers = new Set<number>();

  constructor(private readonly options: AreaInputOptions) {}

  down(event: AreaPointer): void {
    const { session } = this.options;
    if (event.pointerType === 'touch') this.fingers.add(event.pointerId);
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (event.pointerType === 'pen') session().markPenSeen();
    if (event.pointerType === 'touch') {
      if (this.fingers.size > 1) return this.drop();
      if (session().penSeen) return;
    }
    if (this.drag) return;
    try {
      this.options.capture(event.pointerId);
    } catch {
      // Capture refused: the drag still follows while the pointer stays over the page.
    }
    const onScreen = this.options.measure();
    const start = this.toPage(event, onScreen);
    this.drag = { pointerId: event.pointerId, onScreen, start, end: start };
  }

  move(event: AreaPointer): void {
    const drag = this.drag;
    if (!drag || drag.pointerId !== event.pointerId) return;
    drag.end = this.toPage(event, drag.onScreen);
    this.options.preview(this.region(drag));
  }

  up(event: AreaPointer): void {
    this.fingers.delete(event.pointerId);
    const drag = this.drag;
    if (!drag || drag.pointerId !== event.pointerId) return;
    drag.end = this.toPage(event, drag.onScreen);
    this.drag = undefined;
    this.options.preview(undefined);
    const region = this.region(drag);
    if (region) this.options.place(region);
  }

  cancel(event: AreaPointer): void {
    this.fingers.delete(event.pointerId);
    if (this.drag?.pointerId === event.pointerId) this.drop();
  }

  private drop(): void {
    const drag = this.drag;
    if (!drag) return;
    this.drag = undefined;
    try {
      this.options.release(drag.pointerId);
    } catch {
      // Not captured any more.
    }
    this.options.preview(undefined);
  }

  private toPage(event: AreaPointer, onScreen: ScreenRect | undefined): Point {
    const { width, height, scale } = this.options.page();
    return clientToPage({ x: event.clientX, y: event.clientY }, onScreen, width, height, scale);
  }

  private region(drag: Drag): Rect | undefined {
    const { width, height, scale } = this.options.page();
    return regionFromDrag(drag.start, drag.end, { width: width / scale, height: height / scale });
  }
}
