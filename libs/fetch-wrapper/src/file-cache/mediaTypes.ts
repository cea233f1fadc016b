import { contentTypeOfExtension } from './cacheRules';

const IMAGE_EXTENSIONS = new Set(['jpg', 'jpeg', 'png', 'gif', 'webp', 'svg']);
const PLAYER_EXTENSIONS = new Set(['mp4', 'webm', 'ogv', 'mov', 'mkv', 'm4v', 'avi', 'flv', 'mp3', 'm4a', 'aac', 'wav', 'ogg', 'oga', 'flac', 'opus']);

/** The extension of a URL's path, lower-cased, with its query and fragment removed. */
function pathExtension(url: string): string {
  const path = url.split(/[?#]/, 1)[0];
  const dot = path.lastIndexOf('.');
  return dot < 0 ? '' : path.slice(dot + 1).toLowerCase();
}

/** The type a resolved image is given; other extensions are taken for JPEG. */
export function imageMimeType(url: string): string {
  const extension = pathExtension(url);
  return (IMAGE_EXTENSIONS.has(extension) && contentTypeOfExtension(extension)) || 'image/jpeg';
}

/** The type a resolved audio or video file is given. */
export function playerMimeType(url: string): string {
  const extension = pathExtension(url);
  return (PLAYER_EXTENSIONS.has(extension) && contentTypeOfExtension(extension)) || 'application/octet-stream';
}
