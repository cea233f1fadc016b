/** The last press the viewers saw, for a selection engine made because of it. */
export interface Press {
  target: EventTarget | null;
  client: { x: number; y: number };
  page: { x: number; y: number };
  /** `performance.now()` of the press. */
  at: number;
  down: boolean;
}

let last: Press | undefined;

/**
 * Records a press or a release. A finger's first press is what switches the reader's own
 * selection on, so the engine is made after that press began; it takes the press over from here,
 * and a long press that started it still selects its word.
 */
export function notePress(event: PointerEvent): void {
  if (event.type === 'pointerdown') {
    last = {
      target: event.target,
      client: { x: event.clientX, y: event.clientY },
      page: { x: event.pageX, y: event.pageY },
      at: performance.now(),
      down: true,
    };
  } else if (last) {
    last = { ...last, down: false };
  }
}

/** The press still held down, if it began within `within` ms. */
export function heldPress(within: number): Press | undefined {
  return last?.down && performance.now() - last.at < within ? last : undefined;
}
