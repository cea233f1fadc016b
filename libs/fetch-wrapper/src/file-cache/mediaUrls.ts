import { CACHE_FOLDER, makeDownloadId, sanitizeUrlToFilename } from './cacheRules';
import { hasOwnCachedCopy } from './cacheSource';
import { runLimited } from './fifoLimit';
import { appDataDirPath, knownExisting, pendingResolutions, resolveSemaphore, resolvedMediaUrls } from './globals';
import { withoutUrlQueries } from '../errorText';
import { errorText, fileCacheHost, type FileCacheHost } from './host';

interface DownloadResult {
  success: boolean;
  error?: string | null;
}

async function diskUrl(host: FileCacheHost, src: string, name: string): Promise<string> {
  const base = await appDataDirPath(() => host.appDataDir());
  const url = host.convertFileSrc(await host.join(base, CACHE_FOLDER, name), 'asset');
  resolvedMediaUrls().set(src, url);
  return url;
}

async function downloadToDisk(host: FileCacheHost, src: string, name: string): Promise<boolean> {
  try {
    const result = await host.invoke<DownloadResult>('download_file', {
      id: makeDownloadId(),
      url: src,
      filename: name,
      headers: { accept: '*/*' },
    });
    if (result?.success) return true;
    console.warn('[fetch-wrapper] Media download failed:', withoutUrlQueries(result?.error ?? 'no result'));
  } catch (error) {
    console.warn('[fetch-wrapper] Media download failed:', withoutUrlQueries(errorText(error)));
  }
  return false;
}

/**
 * The last resort when the file could not be saved: the bytes in memory as a blob URL. Only a
 * 2xx answer is turned into a blob; an error page typed as an image or a video would only show
 * as a broken element, while the source URL leaves the element a chance of its own.
 */
async function blobFallback(host: FileCacheHost, src: string, mimeType: string | undefined): Promise<string> {
  try {
    const response = await host.transportFetch(src, { method: 'GET', headers: { accept: '*/*' } });
    if (!response.ok) return src;
    const bytes = await response.arrayBuffer();
    return URL.createObjectURL(new Blob([bytes], { type: mimeType || 'application/octet-stream' }));
  } catch {
    return src;
  }
}

const isKnownCopy = (name: string, src: string) => knownExisting().get(name) === src;

/**
 * Remembers that the file of a name is now this source's copy. A source that had the name before
 * has lost its file to this one, so its disk URL is forgotten and it resolves again.
 */
function rememberCopy(name: string, src: string): void {
  const previous = knownExisting().get(name);
  if (previous !== undefined && previous !== src) resolvedMediaUrls().delete(previous);
  knownExisting().set(name, src);
}

async function resolveUnderLimit(host: FileCacheHost, src: string, name: string, mimeType: string | undefined): Promise<string> {
  return runLimited(resolveSemaphore(), async () => {
    if (isKnownCopy(name, src)) return diskUrl(host, src, name);
    try {
      if (await hasOwnCachedCopy(host, src)) {
        rememberCopy(name, src);
        return diskUrl(host, src, name);
      }
    } catch {
      // An unreadable cache folder is treated as a miss; the download below says more.
    }
    if (await downloadToDisk(host, src, name)) {
      rememberCopy(name, src);
      return diskUrl(host, src, name);
    }
    return blobFallback(host, src, mimeType);
  });
}

/**
 * A URL the web view can load a media file from: the cached file on disk (downloaded into the
 * cache first when needed), else a blob URL of the bytes, else the source itself. At most eight
 * resolutions touch the network at once; files already known on disk never wait behind them.
 */
export async function resolveVessaMediaUrl(src: string, mimeType?: string): Promise<string> {
  const host = fileCacheHost();
  if (!host) return src;
  const resolved = resolvedMediaUrls().get(src);
  if (resolved) return resolved;
  const pending = pendingResolutions().get(src);
  if (pending) return pending;

  const name = sanitizeUrlToFilename(src);
  const resolution = isKnownCopy(name, src) ? diskUrl(host, src, name) : resolveUnderLimit(host, src, name, mimeType);
  const guarded = resolution.catch(() => src);
  pendingResolutions().set(src, guarded);
  try {
    return await guarded;
  } finally {
    pendingResolutions().delete(src);
  }
}

/** The disk URL already resolved for a source, without waiting; undefined outside the shell. */
export function getCachedVessaMediaUrl(src: string): string | undefined {
  if (!fileCacheHost()) return undefined;
  return resolvedMediaUrls().get(src);
}
