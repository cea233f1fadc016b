import type { UploadDoc } from '../../model';
import { openableUrl } from '../../runtime/safeUrl';

const IMAGE_EXTENSIONS = ['jpeg', 'jpg', 'png', 'gif', 'webp', 'bmp'];

const extensionOf = (doc: UploadDoc) => (doc.origFileExt || doc.origFileName.split('.').pop() || '').toLowerCase();
const isPdf = (doc: UploadDoc) => doc.mimeType === 'application/pdf' || extensionOf(doc) === 'pdf';
const isImage = (doc: UploadDoc) => IMAGE_EXTENSIONS.includes(extensionOf(doc)) || /^image\/(jpeg|png|gif|webp|bmp)$/.test(doc.mimeType);

/** The student's documents a marker can annotate: PDFs and common images. */
export const annotatableDocs = (docs: readonly UploadDoc[]) => docs.filter((doc) => isPdf(doc) || isImage(doc));

export const NOT_READY = 'This document is not available for annotation yet. Try refreshing the page.';
export const EXPIRED = 'This document link has expired. Please refresh the page to get a new link.';
export const CONVERSION_FAILED = 'Could not convert image to PDF for annotation.';

/** One PDF page the size of the image, from its bytes: JPEG and PNG embedded as they are, others drawn and re-encoded as PNG. */
export async function imageToPdf(bytes: ArrayBuffer, mimeType: string): Promise<Uint8Array> {
  const { PDFDocument } = await import('pdf-lib');
  const pdf = await PDFDocument.create();
  let image;
  if (/jpe?g/.test(mimeType)) image = await pdf.embedJpg(bytes);
  else if (/png/.test(mimeType)) image = await pdf.embedPng(bytes);
  else image = await pdf.embedPng(await reencodeAsPng(bytes, mimeType));
  const page = pdf.addPage([image.width, image.height]);
  page.drawImage(image, { x: 0, y: 0, width: image.width, height: image.height });
  return pdf.save();
}

async function reencodeAsPng(bytes: ArrayBuffer, mimeType: string): Promise<ArrayBuffer> {
  const bitmap = await createImageBitmap(new Blob([bytes], { type: mimeType }));
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  canvas.getContext('2d')!.drawImage(bitmap, 0, 0);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('the image could not be drawn');
  return blob.arrayBuffer();
}

/**
 * What the annotator is opened with: the document's own address for a PDF, a one-page PDF made
 * from an image; or why it cannot be annotated now.
 */
export async function prepareForAnnotation(
  doc: UploadDoc,
  { onConverting, now = Date.now() }: { onConverting?: (busy: boolean) => void; now?: number } = {},
): Promise<{ pdfUrl: string; fileName: string } | { refusal: string }> {
  const url = openableUrl(doc.presignedURL);
  if (!url) return { refusal: NOT_READY };
  // The expiry is in seconds; a value in milliseconds is read as such.
  const expiry = doc.presignedURLExpiryTS < 1e12 ? doc.presignedURLExpiryTS * 1000 : doc.presignedURLExpiryTS;
  if (expiry > 0 && expiry < now) return { refusal: EXPIRED };
  if (isPdf(doc)) return { pdfUrl: url, fileName: doc.origFileName };
  onConverting?.(true);
  try {
    const response = await fetch(url, { credentials: 'omit', cache: 'no-store' });
    if (!response.ok) throw new Error(`status ${response.status}`);
    const pdf = await imageToPdf(await response.arrayBuffer(), doc.mimeType || `image/${extensionOf(doc)}`);
    const pdfUrl = URL.createObjectURL(new Blob([pdf as BlobPart], { type: 'application/pdf' }));
    return { pdfUrl, fileName: doc.origFileName.replace(/\.[^.]*$/, '') + '.pdf' };
  } catch {
    return { refusal: CONVERSION_FAILED };
  } finally {
    onConverting?.(false);
  }
}
