import { invoke } from './core.ts';

// The directory enum shared by the path and file-system commands.
export enum BaseDirectory {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
}

function resolveDirectory(directory: BaseDirectory): Promise<string> {
  return invoke<string>('plugin:path|resolve_directory', { directory });
}

export const appDataDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppData);
export const appLocalDataDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppLocalData);
export const appConfigDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppConfig);
export const appCacheDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppCache);
export const homeDir = (): Promise<string> => resolveDirectory(BaseDirectory.Home);
export const downloadDir = (): Promise<string> => resolveDirectory(BaseDirectory.Download);

export const join = (...paths: string[]): Promise<string> => invoke<string>('plugin:path|join', { paths });
export const resolve = (...paths: string[]): Promise<string> => invoke<string>('plugin:path|resolve', { paths });
export const normalize = (path: string): Promise<string> => invoke<string>('plugin:path|normalize', { path });
export const dirname = (path: string): Promise<string> => invoke<string>('plugin:path|dirname', { path });
export const basename = (path: string, ext?: string): Promise<string> =>
  invoke<string>('plugin:path|basename', { path, ext: ext ?? null });
export const extname = (path: string): Promise<string> => invoke<string>('plugin:path|extname', { path });
export const isAbsolute = (path: string): Promise<boolean> => invoke<boolean>('plugin:path|is_absolute', { path });
