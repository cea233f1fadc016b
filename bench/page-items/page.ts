// The page half of the page-items benchmark: one PDF-sized page with 300 items of every kind
// (shapes, pen lines, text boxes, pictures, clips, rich notes) laid over it by the item layer,
// timed against the same page with no items.
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import type { OverlayAnnotation } from '@quillmere/data';
import { AnnotationStage } from '../../libs/annotations/src/AnnotationStage';
import { CANVAS_RESIZE_DELAY_MS } from '../../libs/annotations/src/viewers/DrawCanvas';

const PAGE = { width: 595, height: 842 };
const COUNT = 300;
const POINTS_TO_PX = 96 / 72;

/** The platform's page items of every kind, repeated with small shifts and new ids until there are 300. */
function items(kinds: readonly OverlayAnnotation[]): OverlayAnnotation[] {
  const out: OverlayAnnotation[] = [];
  for (let i = 0; out.length < COUNT; i += 1) {
    const item = kinds[i % kinds.length];
    const round = Math.floor(i / kinds.length);
    const rect = (item.data as { rect: { x: number; y: number; width: number; height: number } }).rect;
    const shifted = { ...rect, x: Math.max(0, Math.min(PAGE.width - rect.width, rect.x + (round % 5) * 7 - 14)), y: Math.max(0, Math.min(PAGE.height - rect.height, rect.y + (round % 7) * 9 - 27)) };
    out.push({ ...item, id: `${item.id}-${round}`, data: { ...item.data, rect: shifted } } as OverlayAnnotation);
  }
  return out;
}

const frames = (count: number) => new Promise<void>((resolve) => {
  const step = (left: number) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
  step(count);
});
const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function canvasPixels(root: HTMLElement): number {
  let sum = 0;
  for (const canvas of root.querySelectorAll('canvas')) sum += canvas.width * canvas.height;
  return sum;
}

/** Whether every clip frame of `ids` within 200 px of the window holds its media element. */
function playersMade(root: HTMLElement, ids: readonly string[]): boolean {
  return ids.every((id) => {
    const frame = root.querySelector(`[data-annotation-id="${CSS.escape(id)}"]`);
    if (!frame) return true;
    const box = frame.getBoundingClientRect();
    const near = box.bottom > -200 && box.right > -200 && box.top < innerHeight + 200 && box.left < innerWidth + 200;
    return !near || frame.querySelector('video, audio') !== null;
  });
}

function heapMiB(): number | undefined {
  // Collected first where the engine lets the page ask (Chromium with --expose-gc), so the reading is what stays.
  (window as { gc?: () => void }).gc?.();
  const memory = (performance as { memory?: { usedJSHeapSize: number } }).memory;
  return memory ? memory.usedJSHeapSize / (1024 * 1024) : undefined;
}

/** Mounts the page with `annotations`, zooms it from 1 to 2, and answers the times and sizes. */
async function onePage(annotations: readonly OverlayAnnotation[]) {
  const host = document.createElement('div');
  // At the window's top left, above the program's own page, so that the page is in view as the
  // reader shows it: the clips make their players only near the window.
  host.style.cssText = 'position: absolute; left: 0; top: 0; z-index: 2147483647; overflow: hidden; background: white';
  document.body.append(host);
  const root = createRoot(host);
  const render = (zoom: number) => {
    const width = PAGE.width * POINTS_TO_PX * zoom;
    const height = PAGE.height * POINTS_TO_PX * zoom;
    host.style.width = `${width}px`;
    host.style.height = `${height}px`;
    flushSync(() =>
      root.render(
        createElement(AnnotationStage, {
          state: { annotations },
          containerWidth: width,
          containerHeight: height,
          scale: zoom * POINTS_TO_PX,
          editable: false,
          onSelectedAnnotationChange: () => {},
          onAnnotationChange: () => {},
          canEditAnnotation: () => false,
        }),
      ),
    );
  };
  const heapBefore = heapMiB();
  let started = performance.now();
  const shownAt = started;
  render(1);
  host.getBoundingClientRect();
  await frames(2);
  const mountMs = performance.now() - started;
  // The pen canvases redraw a moment after their frame's size settles.
  await wait(CANVAS_RESIZE_DELAY_MS + 100);
  const pixelsAt1 = canvasPixels(host);

  started = performance.now();
  render(2);
  host.getBoundingClientRect();
  await frames(2);
  const zoomCommitMs = performance.now() - started;
  // Settled: the canvases have taken their new size (the redraw waits for the resize delay).
  // Polled by timer rather than by frame: a web view may hold its frames back while it is busy.
  while (canvasPixels(host) <= pixelsAt1 && pixelsAt1 > 0 && performance.now() - started < 20_000) await wait(10);
  const zoomSettleMs = performance.now() - started;
  const pixelsAt2 = canvasPixels(host);
  // The clips' players: every embedded clip near the window holds its media element.
  const playerIds = annotations.filter((a) => a.type === 'Media' && (a.data as { variant?: string }).variant !== 'Icon').map((a) => a.id);
  while (!playersMade(host, playerIds) && performance.now() - shownAt < 30_000) await wait(10);
  const playersMs = performance.now() - shownAt;
  const players = host.querySelectorAll('video, audio').length;
  const heapAfter = heapMiB();
  const elements = host.querySelectorAll('*').length;
  root.unmount();
  host.remove();
  return {
    mountMs,
    zoomCommitMs,
    zoomSettleMs,
    canvasMpxAt1: pixelsAt1 / 1e6,
    canvasMpxAt2: pixelsAt2 / 1e6,
    heapMiB: heapBefore !== undefined && heapAfter !== undefined ? heapAfter - heapBefore : undefined,
    elements,
    playersMs,
    players,
  };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function run(rounds: number, kinds: OverlayAnnotation[]) {
  const full = items(kinds);
  const results = { items: [] as Awaited<ReturnType<typeof onePage>>[], empty: [] as Awaited<ReturnType<typeof onePage>>[] };
  // Warm both once, so the first round does not pay for compiling the code.
  await onePage(full);
  await onePage([]);
  for (let round = 0; round < rounds; round += 1) {
    results.items.push(await onePage(full));
    results.empty.push(await onePage([]));
  }
  const summary = (list: Awaited<ReturnType<typeof onePage>>[]) => ({
    mountMs: median(list.map((r) => r.mountMs)),
    zoomCommitMs: median(list.map((r) => r.zoomCommitMs)),
    zoomSettleMs: median(list.map((r) => r.zoomSettleMs)),
    canvasMpxAt1: list[0].canvasMpxAt1,
    canvasMpxAt2: list[0].canvasMpxAt2,
    heapMiB: list[0].heapMiB === undefined ? undefined : median(list.map((r) => r.heapMiB ?? 0)),
    elements: list[0].elements,
    playersMs: median(list.map((r) => r.playersMs)),
    players: list[0].players,
  });
  return { windowSize: [innerWidth, innerHeight], count: full.length, kinds: [...new Set(full.map((a) => a.type))], items: summary(results.items), empty: summary(results.empty) };
}

(window as unknown as { __pageItemsBench: typeof run }).__pageItemsBench = run;
