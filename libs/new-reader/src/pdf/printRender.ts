import type { PDFDocumentProxy } from 'pdfjs-dist';
import { printCanvasSize, printImageSize } from './printLayout';

/**
 * Draws the chosen pages one after the other at the print resolution and appends each as an
 * image to the print container. Stops at the first page that fails, and when cancelled.
 */
export async function renderPrintPages({
  document,
  indexes,
  container,
  signal,
  onPage,
}: {
  document: PDFDocumentProxy;
  /** Page indexes from 0. */
  indexes: readonly number[];
  container: HTMLElement;
  signal: AbortSignal;
  /** Called before each page with its position among the chosen ones, from 1. */
  onPage(position: number, done: number): void;
}): Promise<'finished' | 'failed' | 'cancelled'> {
  const owner = container.ownerDocument;
  for (let i = 0; i < indexes.length; i++) {
    if (signal.aborted) return 'cancelled';
    onPage(i + 1, i);
    try {
      const page = await document.getPage(indexes[i] + 1);
      const points = page.getViewport({ scale: 1 });
      const size = printCanvasSize(points);
      const canvas = owner.createElement('canvas');
      canvas.width = size.width;
      canvas.height = size.height;
      const context = canvas.getContext('2d')!;
      context.fillStyle = 'white';
      context.fillRect(0, 0, size.width, size.height);
      await page.render({ canvas, canvasContext: context, viewport: page.getViewport({ scale: size.scale }) }).promise;
      if (signal.aborted) return 'cancelled';
      const image = owner.createElement('img');
      image.src = canvas.toDataURL('image/png');
      const box = printImageSize(points);
      image.style.width = `${box.width}px`;
      image.style.height = `${box.height}px`;
      const sheet = owner.createElement('div');
      sheet.className = 'qm-print-sheet';
      sheet.appendChild(image);
      container.appendChild(sheet);
      page.cleanup();
    } catch {
      return 'failed';
    }
  }
  onPage(indexes.length, indexes.length);
  return 'finished';
}
