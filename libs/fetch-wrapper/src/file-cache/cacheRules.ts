import { buildValues, PRODUCT_DOMAIN, TEST_DOMAIN } from '@quillmere/common';

/** The folder under the application-data directory that the native downloads write into. */
export const CACHE_FOLDER = 'quillmere';

/**
 * The folder inside the cache folder where the native downloads record, per cache file, the full
 * URL it was made from: two URLs whose last segments agree share one cache name.
 */
export const CACHE_SOURCES_FOLDER = `${CACHE_FOLDER}/.sources`;

/** Extensions of the book and media files that are served from the cache folder. */
export const FILE_EXTENSIONS: ReadonlySet<string> = new Set([
  'pdf', 'epub',
  'jpg', 'jpeg', 'png', 'gif', 'webp', 'svg', 'bmp', 'tif', 'tiff', 'ico', 'avif', 'heic', 'heif',
  'mp4', 'm4v', 'webm', 'ogv', 'mov', 'mkv', 'avi', 'flv',
  'mp3', 'm4a', 'aac', 'wav', 'ogg', 'oga', 'flac', 'opus',
]);

const CONTENT_TYPES: Readonly<Record<string, string>> = {
  css: 'text/css',
  js: 'text/javascript',
  html: 'text/html',
  json: 'application/json',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  bmp: 'image/bmp',
  tif: 'image/tiff',
  tiff: 'image/tiff',
  svg: 'image/svg+xml',
  webp: 'image/webp',
  ico: 'image/x-icon',
  avif: 'image/avif',
  heic: 'image/heic',
  heif: 'image/heif',
  pdf: 'application/pdf',
  epub: 'application/epub+zip',
  mp4: 'video/mp4',
  m4v: 'video/x-m4v',
  webm: 'video/webm',
  ogv: 'video/ogg',
  mov: 'video/quicktime',
  mkv: 'video/x-matroska',
  avi: 'video/x-msvideo',
  flv: 'video/x-flv',
  mp3: 'audio/mpeg',
  m4a: 'audio/mp4',
  aac: 'audio/aac',
  wav: 'audio/wav',
  ogg: 'audio/ogg',
  oga: 'audio/ogg',
  flac: 'audio/flac',
  opus: 'audio/opus',
};

// The hosts whose files are cached: any sub-host of the product's two domains, matched as a whole
// host (so "content.quillmere.com.example.net" is not one of them), and in development builds the
// local platform's web app and content host.
const FILE_HOST_DOMAINS = [PRODUCT_DOMAIN, TEST_DOMAIN];
const DEVELOPMENT_FILE_HOSTS = ['localhost:4200', 'localhost:4300'];

function isFileHost(url: string): boolean {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (parsed.protocol !== 'https:' && parsed.protocol !== 'http:') return false;
  if (buildValues.DEVELOPMENT_BUILD && DEVELOPMENT_FILE_HOSTS.includes(parsed.host)) return true;
  // A port of its own makes another server: only the domains' default ports count.
  if (parsed.port !== '') return false;
  return FILE_HOST_DOMAINS.some((domain) => parsed.hostname.endsWith(`.${domain}`));
}

/** The text after the last ".", lower-cased ("" when there is no dot). */
function extensionOf(url: string): string {
  const dot = url.lastIndexOf('.');
  return dot < 0 ? '' : url.slice(dot + 1).toLowerCase();
}

/**
 * Whether a request is a file request that the cache answers. The extension test reads the
 * URL's very end, so a URL with a query or fragment after the extension is never a file.
 */
export function shouldIntercept(url: string, method: string | undefined = 'GET'): boolean {
  if (method !== 'GET' && method !== 'HEAD') return false;
  if (!isFileHost(url)) return false;
  return FILE_EXTENSIONS.has(extensionOf(url));
}

/** The cache file name of a URL: its last segment with "/" and ":" made harmless. */
export function sanitizeUrlToFilename(url: string): string {
  const slash = url.lastIndexOf('/');
  const last = slash < 0 ? '' : url.slice(slash + 1);
  return last.replace(/[/:]/g, '_');
}

/** The path of a URL's cache file, relative to the application-data directory. */
export function cachePathOf(url: string): string {
  return `${CACHE_FOLDER}/${sanitizeUrlToFilename(url)}`;
}

/** The path of the record that says which URL the cache file of this URL's name was made from. */
export function cacheSourcePathOf(url: string): string {
  return `${CACHE_SOURCES_FOLDER}/${sanitizeUrlToFilename(url)}`;
}

/** The media type of a lower-case file extension, or undefined for an unknown one. */
export function contentTypeOfExtension(extension: string): string | undefined {
  return Object.hasOwn(CONTENT_TYPES, extension) ? CONTENT_TYPES[extension] : undefined;
}

/** The media type that the file answer carries for a URL, or undefined for an unknown extension. */
export function getContentType(url: string): string | undefined {
  return contentTypeOfExtension(extensionOf(url));
}

/** A download id: unique per download, so a leftover cancel never stops another download. */
export function makeDownloadId(): string {
  return `${Date.now()}-${Math.random()}`;
}
