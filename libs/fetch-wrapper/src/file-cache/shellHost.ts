import { adaptiveFetch } from '../adaptiveFetch';
import { isNetworkError } from '../isNetworkError';
import { verifyOfflineStatus } from '../onlineState';
import { invoke, isVessa } from '../shellBridge';
import type { FileCacheHost } from './host';

// The file-system facility's number for the application-data base directory.
const APP_DATA = 14;
const inAppData = (path: string) => ({ path, options: { baseDir: APP_DATA } });

interface ShellEvents {
  core?: { convertFileSrc?(path: string, protocol?: string): string };
  event?: { listen(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void> };
}

function shellGlobal(): ShellEvents {
  return ((globalThis as unknown as { __VESSA__?: ShellEvents }).__VESSA__ ?? {}) as ShellEvents;
}

/** The file cache's road to the shell's facilities through the page's command bridge. */
export const shellFileCacheHost: FileCacheHost = {
  invoke: (command, args) => invoke(command, args),
  async listen(event, handler) {
    const events = shellGlobal().event;
    if (!events) throw new Error('The shell offers no events');
    return events.listen(event, handler as (event: { payload: unknown }) => void);
  },
  exists: (path) => invoke<boolean>('plugin:fs|exists', inAppData(path)),
  stat: (path) => invoke<{ isFile: boolean; size: number }>('plugin:fs|stat', inAppData(path)),
  async readFile(path) {
    return new Uint8Array(await invoke<ArrayBuffer>('plugin:fs|read_file', inAppData(path)));
  },
  async remove(path) {
    await invoke('plugin:fs|remove', inAppData(path));
  },
  appDataDir: () => invoke<string>('plugin:path|resolve_directory', { directory: APP_DATA }),
  join: (...paths) => invoke<string>('plugin:path|join', { paths }),
  convertFileSrc(path, protocol = 'asset') {
    const convert = shellGlobal().core?.convertFileSrc;
    if (!convert) throw new Error('The shell offers no file URLs');
    return convert(path, protocol);
  },
  isNetworkFailure: (message) => isNetworkError(message),
  verifyOnline: () => void verifyOfflineStatus(),
  transportFetch: (url, init) => adaptiveFetch(url, init),
};

/** The host the file cache uses when none was configured: the shell's own, inside the shell. */
export function defaultFileCacheHost(): FileCacheHost | undefined {
  return isVessa() ? shellFileCacheHost : undefined;
}
