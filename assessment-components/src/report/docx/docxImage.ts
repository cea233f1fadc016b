import { decodeDataUrl, isFetchableImageUrl } from '../../elements/choice/docxImages';
import { docxImageSize, sniffImage, type SniffedImageType } from './docxLayout';

export interface LoadedDocxImage {
  data: Uint8Array;
  type: SniffedImageType;
  /** Size in pixels as placed in the document. */
  width: number;
  height: number;
}

/** A picture that could not be put into a document; its message takes the picture's place. */
export class DocxImageError extends Error {
  override name = 'DocxImageError';
}

/** The kind an address or content type names ("PNG", "WEBP"), for messages; "linked" when neither names one. */
export function declaredKind(src: string, contentType: string | null): string {
  const fromType = /^image\/([\w.+-]+)/i.exec(contentType ?? '')?.[1] ?? /^data:image\/([\w.+-]+)/i.exec(src)?.[1];
  const fromName = /\.([a-z0-9]{2,5})$/i.exec(src.split(/[?#]/)[0] ?? '')?.[1];
  const kind = fromType ?? fromName;
  return kind ? kind.replace(/\+xml$/i, '').toUpperCase() : 'linked';
}

async function fetchBytes(src: string): Promise<{ bytes: Uint8Array; contentType: string | null }> {
  if (src.startsWith('data:')) return { bytes: decodeDataUrl(src), contentType: null };
  const response = await fetch(src, { cache: 'no-store' });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return { bytes: new Uint8Array(await response.arrayBuffer()), contentType: response.headers.get('content-type') };
}

/** Redraws a picture the document format cannot hold (WebP, SVG …) as PNG, through the page's own decoder. */
async function redrawAsPng(bytes: Uint8Array, kind: string): Promise<{ bytes: Uint8Array; width: number; height: number }> {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes as BlobPart]));
  } catch {
    throw new DocxImageError(`Unable to decode a ${kind} image`);
  }
  try {
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    canvas.getContext('2d')?.drawImage(bitmap, 0, 0);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) throw new Error('no PNG');
    return { bytes: new Uint8Array(await blob.arrayBuffer()), width: bitmap.width, height: bitmap.height };
  } catch {
    throw new DocxImageError(`Unable to convert a ${kind} image`);
  } finally {
    bitmap.close();
  }
}

/**
 * Fetches a picture for a Word document, fresh from the network: its type read from its first
 * bytes (anything but PNG, JPEG, GIF and BMP redrawn as PNG), scaled to the text width and the
 * height limit. Fails with a `DocxImageError` naming what went wrong.
 */
export async function loadDocxImage(src: string): Promise<LoadedDocxImage> {
  let fetched: { bytes: Uint8Array; contentType: string | null };
  try {
    if (!isFetchableImageUrl(src)) throw new Error('not a web address');
    fetched = await fetchBytes(src);
  } catch {
    throw new DocxImageError(`Unable to load a ${declaredKind(src, null)} image`);
  }
  const kind = declaredKind(src, fetched.contentType);
  const sniffed = sniffImage(fetched.bytes);
  const picture = sniffed ? { bytes: fetched.bytes, type: sniffed.type, width: sniffed.width, height: sniffed.height } : { type: 'png' as const, ...(await redrawAsPng(fetched.bytes, kind)) };
  if (!(picture.width > 0 && picture.height > 0)) throw new DocxImageError(`Invalid ${kind} image dimensions`);
  return { data: picture.bytes, type: picture.type, ...docxImageSize(picture.width, picture.height) };
}
