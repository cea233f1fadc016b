import { BaseDirectory, convertFileSrc, fs, listen, path } from '@quillmere/vessa-api';
import { adaptiveFetch } from '../adaptiveFetch';
import { isNetworkError } from '../isNetworkError';
import { verifyOfflineStatus } from '../onlineState';
import { invoke, isVessa } from '../shellBridge';
import type { FileCacheHost } from './host';

const inAppData = { baseDir: BaseDirectory.AppData };

/** The file cache's road to the shell: the page API's file-system, path and event facilities. */
export const shellFileCacheHost: FileCacheHost = {
  invoke: (command, args) => invoke(command, args),
  listen: (event, handler) => listen(event, handler),
  exists: (file) => fs.exists(file, inAppData),
  stat: (file) => fs.stat(file, inAppData),
  readFile: (file) => fs.readFile(file, inAppData),
  remove: (file) => fs.remove(file, inAppData),
  appDataDir: () => path.appDataDir(),
  join: (...parts) => path.join(...parts),
  convertFileSrc: (file, protocol = 'asset') => convertFileSrc(file, protocol),
  isNetworkFailure: (message) => isNetworkError(message),
  verifyOnline: () => void verifyOfflineStatus(),
  transportFetch: (url, init) => adaptiveFetch(url, init),
};

/** The host the file cache uses when none was configured: the shell's own, inside the shell. */
export function defaultFileCacheHost(): FileCacheHost | undefined {
  return isVessa() ? shellFileCacheHost : undefined;
}
