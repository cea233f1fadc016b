import imageCompression from 'browser-image-compression';
import html2canvas from 'html2canvas-pro';
import { base64OfDataUrl } from './feedbackRecord';

const LEFT_OUT = new Set(['modal-root', 'feedback-button']);
const MAX_SIZE_MB = 1;

const toBlob = (canvas: HTMLCanvasElement) =>
  new Promise<Blob>((resolve, reject) => canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('The screenshot could not be encoded'))), 'image/png'));

/**
 * The page as a PNG at half size, without the feedback form and its button, compressed to at most
 * 1 MB. The compressor runs on this thread: its worker would be loaded from a CDN.
 */
export async function capturePage(): Promise<{ preview: string; image: string }> {
  const canvas = await html2canvas(document.body, {
    scale: 0.5,
    useCORS: true,
    logging: false,
    ignoreElements: (element) => LEFT_OUT.has(element.id),
  });
  const png = new File([await toBlob(canvas)], 'screenshot.png', { type: 'image/png' });
  const compressed = await imageCompression(png, { maxSizeMB: MAX_SIZE_MB, useWebWorker: false, fileType: 'image/png' });
  const preview = await imageCompression.getDataUrlFromFile(compressed);
  const image = base64OfDataUrl(preview);
  if (!image) throw new Error('The screenshot is empty');
  // The preview shows what is sent, as PNG whatever prefix the compressor wrote.
  return { preview: `data:image/png;base64,${image}`, image };
}
