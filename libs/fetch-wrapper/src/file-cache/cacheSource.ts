import { cachePathOf, cacheSourcePathOf } from './cacheRules';
import type { FileCacheHost } from './host';

/**
 * Whether the record beside a URL's cache file names that very URL. The native downloads write
 * the record when a file takes its final name; a file without one, or with another URL's, is not
 * this URL's copy.
 */
export async function recordsUrl(host: FileCacheHost, url: string): Promise<boolean> {
  try {
    return new TextDecoder().decode(await host.readFile(cacheSourcePathOf(url))) === url;
  } catch {
    return false;
  }
}

/**
 * Whether the cache folder holds this URL's own copy: a file under its cache name whose record
 * names the URL. Two URLs that end alike share the name, so the name alone would hand one book,
 * cover or clip out for the other.
 */
export async function hasOwnCachedCopy(host: FileCacheHost, url: string): Promise<boolean> {
  return (await recordsUrl(host, url)) && (await host.exists(cachePathOf(url)));
}
