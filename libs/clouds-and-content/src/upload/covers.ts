import { wrapCoverText } from '../model/uploadWizard';

export const COVER_WIDTH = 176;
export const COVER_HEIGHT = 234;
const COVER_FONT = '30px Lato';
const COVER_COLOUR = '#0056A4';
const LINE_HEIGHT = 30;

/** The "Create" cover: the text centred in 30-pixel Lato, wrapped to the cover less 20 pixels; none for empty text. */
export async function textCover(text: string): Promise<string | undefined> {
  if (text.trim() === '') return undefined;
  // The font must be there before the text is measured, or the lines break by another font's widths.
  await document.fonts?.load(COVER_FONT).catch(() => undefined);
  const canvas = document.createElement('canvas');
  canvas.width = COVER_WIDTH;
  canvas.height = COVER_HEIGHT;
  const context = canvas.getContext('2d');
  if (!context) return undefined;
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, COVER_WIDTH, COVER_HEIGHT);
  context.font = COVER_FONT;
  context.fillStyle = COVER_COLOUR;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  const lines = wrapCoverText(text, COVER_WIDTH - 20, (line) => context.measureText(line).width);
  const top = COVER_HEIGHT / 2 - ((lines.length - 1) * LINE_HEIGHT) / 2;
  lines.forEach((line, i) => context.fillText(line, COVER_WIDTH / 2, top + i * LINE_HEIGHT));
  return canvas.toDataURL('image/png');
}

export const readAsDataUrl = (blob: Blob) =>
  new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('Failed to read the file'));
    reader.readAsDataURL(blob);
  });

type PdfSource = { data: ArrayBuffer } | { url: string };

/** A PDF opened for its pages' pictures; loaded on demand, outside the page's first chunk. */
export async function openPdfPreview(source: PdfSource) {
  const [pdfjs, worker] = await Promise.all([import('pdfjs-dist'), import('pdfjs-dist/build/pdf.worker.min.mjs?url')]);
  pdfjs.GlobalWorkerOptions.workerSrc = worker.default;
  const task = pdfjs.getDocument({ ...source, isEvalSupported: false });
  const document = await task.promise;
  return {
    pageCount: document.numPages,
    /** The page drawn at scale 1, as a PNG data URL. */
    async render(pageNumber: number): Promise<string> {
      const page = await document.getPage(pageNumber);
      const viewport = page.getViewport({ scale: 1 });
      const canvas = window.document.createElement('canvas');
      canvas.width = Math.ceil(viewport.width);
      canvas.height = Math.ceil(viewport.height);
      await page.render({ canvas, viewport }).promise;
      return canvas.toDataURL('image/png');
    },
    close: () => task.destroy(),
  };
}

/** The cover image an EPUB's package document names, as a data URL. */
export async function epubCover(data: ArrayBuffer): Promise<string> {
  const { default: JSZip } = await import('jszip');
  const zip = await JSZip.loadAsync(data);
  const container = await zip.file('META-INF/container.xml')?.async('text');
  if (!container) throw new Error('Failed to process document');
  const parse = (xml: string) => new DOMParser().parseFromString(xml, 'application/xml');
  const rootPath = parse(container).querySelector('rootfile')?.getAttribute('full-path');
  const packageText = rootPath ? await zip.file(rootPath)?.async('text') : undefined;
  if (!rootPath || !packageText) throw new Error('Failed to process document');
  const pkg = parse(packageText);
  const items = [...pkg.querySelectorAll('manifest > item')];
  // EPUB 3 marks the cover in the manifest; EPUB 2 names it in a <meta name="cover">.
  const coverId = pkg.querySelector('meta[name="cover"]')?.getAttribute('content');
  const item =
    items.find((i) => (i.getAttribute('properties') ?? '').split(/\s+/).includes('cover-image')) ??
    items.find((i) => coverId && i.getAttribute('id') === coverId) ??
    items.find((i) => /cover/i.test(i.getAttribute('id') ?? '') && /^image\//.test(i.getAttribute('media-type') ?? ''));
  const href = item?.getAttribute('href');
  const mediaType = item?.getAttribute('media-type');
  if (!href || !mediaType) throw new Error('Failed to generate thumbnail');
  const base = rootPath.includes('/') ? rootPath.slice(0, rootPath.lastIndexOf('/') + 1) : '';
  const path = new URL(href, `https://epub.invalid/${base}`).pathname.slice(1);
  const bytes = await zip.file(decodeURIComponent(path))?.async('base64');
  if (!bytes) throw new Error('Failed to generate thumbnail');
  return `data:${mediaType};base64,${bytes}`;
}
