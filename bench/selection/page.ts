// The benchmark's page script, bundled into one file and run in each engine's page.
import type { Annotation } from '@quillmere/data';
import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { PDFHighlightsRenderer } from '../../libs/new-reader/src/highlights/PDFHighlightsRenderer';
import { characterIndexAt } from '../../libs/new-reader/src/selection/textPoints';

/** A small generator with a seed, so both engines get the same text and the same points. */
function random(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function words(length: number, next: () => number): string {
  let text = '';
  while (text.length < length) {
    const size = 2 + Math.floor(next() * 9);
    for (let i = 0; i < size; i++) text += String.fromCharCode(97 + Math.floor(next() * 26));
    text += next() < 0.08 ? '. ' : ' ';
  }
  return text.slice(0, length);
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/**
 * Finds the characters under `count` points of one 20,000-character text node, in small type so
 * that it fits the window (the engine's lookup answers nothing outside it): once by halving the
 * node with range boxes (the reader's way) and once with the engine's `caretRangeFromPoint`. The
 * points are the middles of characters chosen at random; finding them is not timed.
 */
function lookup(count: number, length = 20_000) {
  const next = random(7);
  const host = document.createElement('div');
  Object.assign(host.style, { position: 'absolute', left: '0', top: '0', width: `${window.innerWidth - 20}px`, font: '8px/1.2 sans-serif', background: 'white', zIndex: '99999' });
  host.textContent = words(length, next);
  document.body.append(host);
  const node = host.firstChild as Text;
  const range = document.createRange();
  const targets: { index: number; x: number; y: number }[] = [];
  while (targets.length < count) {
    const index = Math.floor(next() * length);
    if (/\s/.test(node.data[index])) continue;
    range.setStart(node, index);
    range.setEnd(node, index + 1);
    const box = range.getClientRects()[0];
    if (!box || box.width === 0 || box.bottom > window.innerHeight) continue;
    targets.push({ index, x: box.left + box.width / 2, y: box.top + box.height / 2 });
  }

  let queries = 0;
  let found = 0;
  let started = performance.now();
  for (const t of targets) if (characterIndexAt(node, t, () => queries++) === t.index) found++;
  const halvingMs = performance.now() - started;

  let agreed = 0;
  const caretFrom = (document as Document & { caretRangeFromPoint?(x: number, y: number): Range | null }).caretRangeFromPoint;
  started = performance.now();
  for (const t of targets) {
    const caret = caretFrom?.call(document, t.x, t.y);
    // The caret lands before or after the character, by which half of it the point is in.
    if (caret && caret.startContainer === node && (caret.startOffset === t.index || caret.startOffset === t.index + 1)) agreed++;
  }
  const caretMs = performance.now() - started;
  const lines = Math.round(host.getBoundingClientRect().height / 9.6);
  host.remove();
  return {
    count,
    length,
    lines,
    halving: { usPerLookup: (halvingMs * 1000) / count, queriesPerLookup: queries / count, found },
    caret: caretFrom ? { usPerLookup: (caretMs * 1000) / count, agreed } : null,
  };
}

function highlights(count: number, next: () => number): Annotation[] {
  return Array.from({ length: count }, (_, i) => {
    const left = next() * 700;
    const top = next() * 1000;
    const rect = { x: left, y: top, left, top, width: 40 + next() * 120, height: 18, right: 0, bottom: 0 };
    return { id: `h${i}`, type: 'Text', color: '#FFF100', deleted: false, data: { rects: [rect, { ...rect, y: top + 20, top: top + 20 }] } } as unknown as Annotation;
  });
}

/**
 * A page's highlight layer holding `count` highlights of two rectangles each, zoomed `runs`
 * times between 1 and 1.5: the time from the zoom to the frame after it, and the same for a page
 * without highlights (what a page costs anyway).
 */
async function redraw(count: number, runs: number) {
  const host = document.createElement('div');
  Object.assign(host.style, { position: 'absolute', left: '0', top: '0', width: '1200px', height: '1700px', zIndex: '99999' });
  const layer = document.createElement('div');
  host.append(layer);
  document.body.append(host);
  const root = createRoot(layer);
  const annotations = highlights(count, random(11));
  const render = (scale: number) =>
    root.render(
      createElement(PDFHighlightsRenderer, {
        pageNumber: 1,
        scale,
        annotations,
        annotationPopoverContainer: host,
        rootContainer: host,
        width: 794 * scale,
        height: 1123 * scale,
        onSelect: () => {},
        onDeselect: () => {},
      }),
    );
  flushSync(() => render(1));
  await frame();
  await frame();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const scale = i % 2 === 0 ? 1.5 : 1;
    const started = performance.now();
    flushSync(() => render(scale));
    await frame();
    times.push(performance.now() - started);
    await frame();
  }
  root.unmount();
  host.remove();
  times.sort((a, b) => a - b);
  return { count, runs, medianMs: times[Math.floor(times.length / 2)], maxMs: times[times.length - 1] };
}

(window as unknown as { __selectionBench: unknown }).__selectionBench = { lookup, redraw };
