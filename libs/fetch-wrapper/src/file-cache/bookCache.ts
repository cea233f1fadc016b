import { CACHE_FOLDER, cachePathOf, cacheSourcePathOf, getContentType, makeDownloadId, sanitizeUrlToFilename } from './cacheRules';
import { hasOwnCachedCopy, recordsUrl } from './cacheSource';
import { downloadIds, knownExisting } from './globals';
import { errorText, fileCacheHost, type FileCacheHost } from './host';

/** The payload of the native "download-progress" event; it names no download. */
export interface DownloadProgress {
  bytes_received: number;
  total_bytes: number | null;
  percentage: number;
}

export interface DownloadStart {
  id: string;
  url: string;
  filename: string;
}

export interface FileFetchOptions {
  headers?: HeadersInit;
  onProgress?: (percentage: number) => void;
  onDownloadStart?: (start: DownloadStart) => void;
}

function plainHeaders(headers: HeadersInit | undefined): Record<string, string> {
  const plain: Record<string, string> = {};
  new Headers(headers ?? {}).forEach((value, name) => {
    plain[name] = value;
  });
  return plain;
}

function requireHost(): FileCacheHost {
  const host = fileCacheHost();
  if (!host) throw new Error('The file cache is only available inside the desktop shell');
  return host;
}

function diskBody(host: FileCacheHost, path: string): ReadableStream<Uint8Array> {
  return new ReadableStream<Uint8Array>({
    async start(controller) {
      try {
        controller.enqueue(await host.readFile(path));
        controller.close();
      } catch (error) {
        console.error('ReadableStream: Error reading file from disk:', error);
        controller.error(error);
      }
    },
  });
}

// The bytes a downloaded file answer was made from. A response built on bytes copies them, and
// reading it copies them once more: for a book of a hundred megabytes that is two more copies
// in the page's memory. The answer's body streams a view of the bytes instead, and a reader that
// wants the whole body takes the bytes themselves (responseBytes).
const answerBytes = new WeakMap<Response, ArrayBuffer>();

function bytesAnswer(bytes: ArrayBuffer, headers: Record<string, string>): Response {
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      controller.enqueue(new Uint8Array(bytes));
      controller.close();
    },
  });
  const response = new Response(body, { status: 200, headers });
  answerBytes.set(response, bytes);
  return response;
}

/**
 * The whole body of a response as an array buffer: for a file the native download answered,
 * the downloaded bytes themselves, without a copy; for any other response, its body as read.
 */
export async function responseBytes(response: Response): Promise<ArrayBuffer> {
  const bytes = answerBytes.get(response);
  if (bytes && !response.bodyUsed) {
    answerBytes.delete(response);
    return bytes;
  }
  return response.arrayBuffer();
}

/**
 * Answers a file request inside the shell: from the cache folder when the file is there, else
 * by streaming it into memory through the native download, which also copies it into the cache
 * folder in the background. A cancelled download rejects with "Canceled".
 */
export async function handleVessaFetch(url: string, options: FileFetchOptions = {}): Promise<Response> {
  const host = requireHost();
  const filename = sanitizeUrlToFilename(url);
  const path = cachePathOf(url);
  const requestHeaders = plainHeaders(options.headers);
  const headers = { ...requestHeaders, 'Content-Type': getContentType(url) ?? 'application/octet-stream' };

  if (await hasOwnCachedCopy(host, url)) {
    return new Response(diskBody(host, path), { status: 200, headers });
  }

  let stopListening: (() => void) | undefined;
  let id: string | undefined;
  try {
    const { onProgress } = options;
    if (onProgress) {
      stopListening = await host.listen<DownloadProgress>('download-progress', (event) => onProgress(event.payload.percentage));
    }
    id = makeDownloadId();
    downloadIds().set(url, id);
    options.onDownloadStart?.({ id, url, filename });
    const bytes = await host.invoke<ArrayBuffer>('download_file_to_memory', { id, url, filename, headers: requestHeaders });
    return bytesAnswer(bytes, headers);
  } catch (error) {
    const message = errorText(error);
    if (host.isNetworkFailure(message)) host.verifyOnline();
    throw new Error(message, { cause: error });
  } finally {
    stopListening?.();
    // A second download of the same URL (a retry) may have taken the entry over meanwhile; it
    // must stay cancellable, so only this download's own entry is forgotten.
    if (id !== undefined && downloadIds().get(url) === id) downloadIds().delete(url);
  }
}

/** Whether a URL's own copy is in the cache folder; false outside the shell and on any error. */
export async function isFileCached(url: string): Promise<boolean> {
  const host = fileCacheHost();
  if (!host) return false;
  try {
    return await hasOwnCachedCopy(host, url);
  } catch {
    return false;
  }
}

export interface BookAssetInfo {
  assetUrl: string;
  size: number;
}

/**
 * The cached file of a book as a URL the web view loads with range requests, so a large PDF is
 * read from disk in pieces and never copied across the command bridge.
 */
export async function resolveVessaBookAssetInfo(url: string): Promise<BookAssetInfo | undefined> {
  const host = fileCacheHost();
  if (!host) return undefined;
  try {
    if (!(await recordsUrl(host, url))) return undefined;
    const info = await host.stat(cachePathOf(url));
    if (!info.isFile) return undefined;
    const absolute = await host.join(await host.appDataDir(), CACHE_FOLDER, sanitizeUrlToFilename(url));
    return { assetUrl: host.convertFileSrc(absolute, 'asset'), size: info.size };
  } catch {
    return undefined;
  }
}

export async function resolveVessaBookAssetUrl(url: string): Promise<string | undefined> {
  return (await resolveVessaBookAssetInfo(url))?.assetUrl;
}

/**
 * Removes a URL's cached copy and its record; true when no copy of the URL is left. A file of the
 * same name that another URL made is that URL's, and stays.
 */
export async function deleteBookCache(url: string): Promise<boolean> {
  const host = fileCacheHost();
  if (!host) return false;
  try {
    if (!(await hasOwnCachedCopy(host, url))) return true;
    await host.remove(cachePathOf(url));
    await host.remove(cacheSourcePathOf(url));
    knownExisting().delete(sanitizeUrlToFilename(url));
    return true;
  } catch (error) {
    console.error('Failed to delete cached file:', error);
    return false;
  }
}

/** Stops the native download running for a URL, if there is one. */
export async function cancelVessaDownloadByUrl(url: string): Promise<void> {
  const ids = downloadIds();
  const id = ids.get(url);
  if (id === undefined) return;
  ids.delete(url);
  try {
    await fileCacheHost()?.invoke('cancel_download', { id });
  } catch {
    // The download ends on its own; a failed cancel only costs the rest of its transfer.
  }
}
