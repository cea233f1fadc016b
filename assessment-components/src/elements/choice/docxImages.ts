import { sniffImage } from '../../report/docx/docxLayout';

/** A picture for a document: its bytes, its type and its size fitted into a box. */
export interface DocxImage {
  data: Uint8Array;
  type: 'jpg' | 'png' | 'gif' | 'bmp';
  width: number;
  height: number;
}

/** Only web and inline addresses are fetched into a document; anything else is left out. */
export function isFetchableImageUrl(url: unknown): url is string {
  if (typeof url !== 'string') return false;
  try {
    return ['http:', 'https:', 'data:'].includes(new URL(url).protocol);
  } catch {
    return false;
  }
}

/** The picture type from the address, else from the content type; PNG when neither tells. */
export function imageTypeOf(url: string, contentType: string | null): DocxImage['type'] {
  const probe = `${/^data:([^;,]*)/i.exec(url)?.[1] ?? ''} ${url.split(/[?#]/)[0]} ${contentType ?? ''}`.toLowerCase();
  if (/jpe?g/.test(probe)) return 'jpg';
  if (/gif/.test(probe)) return 'gif';
  if (/bmp/.test(probe)) return 'bmp';
  return 'png';
}

/** The largest size within `box` keeping the picture's proportions. */
export function fitWithin(width: number, height: number, box: { width: number; height: number }): { width: number; height: number } {
  if (!(width > 0 && height > 0)) return { ...box };
  const scale = Math.min(box.width / width, box.height / height, 1);
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

/** The bytes of a data: address, base64 or percent-encoded. */
export function decodeDataUrl(url: string): Uint8Array {
  const comma = url.indexOf(',');
  if (comma < 0) throw new Error('Malformed data address');
  const head = url.slice(5, comma);
  const body = url.slice(comma + 1);
  if (/;base64$/i.test(head)) return Uint8Array.from(atob(body.replace(/\s+/g, '')), (char) => char.charCodeAt(0));
  return new TextEncoder().encode(decodeURIComponent(body));
}

async function naturalSize(bytes: Uint8Array, type: string): Promise<{ width: number; height: number }> {
  try {
    const bitmap = await createImageBitmap(new Blob([bytes as BlobPart], { type }));
    const size = { width: bitmap.width, height: bitmap.height };
    bitmap.close();
    return size;
  } catch {
    return { width: 0, height: 0 };
  }
}

/**
 * Fetches a picture for a document, fresh from the network, fitted into `box`. A picture that
 * cannot be fetched (or has another kind of address) gives undefined and a console warning; the
 * document goes on without it.
 */
export async function fetchDocxImage(url: unknown, box: { width: number; height: number }): Promise<DocxImage | undefined> {
  if (!isFetchableImageUrl(url)) return undefined;
  try {
    let data: Uint8Array;
    let contentType: string | null = null;
    if (url.startsWith('data:')) {
      // Decoded here: the program's web requests carry http and https only.
      data = decodeDataUrl(url);
    } else {
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      data = new Uint8Array(await response.arrayBuffer());
      contentType = response.headers.get('content-type');
    }
    // The first bytes tell the real kind; a JPEG served under a ".png" address stays a JPEG.
    const type = sniffImage(data)?.type ?? imageTypeOf(url, contentType);
    const natural = await naturalSize(data, `image/${type === 'jpg' ? 'jpeg' : type}`);
    return { data, type, ...fitWithin(natural.width, natural.height, box) };
  } catch (error) {
    console.warn('A picture could not be fetched for the document:', url.slice(0, 120), error);
    return undefined;
  }
}
