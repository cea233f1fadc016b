import { invoke, requireBridge, type VessaEventMessage } from './core.ts';
import { BaseDirectory } from './path.ts';
import { bytesFromBridge, bytesToBridge, type RawBody } from './transport.ts';

export { BaseDirectory };

// Every path is checked natively against the data-folder scopes after it is canonicalised.
export interface FsOptions {
  baseDir?: BaseDirectory;
}

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: Date | null;
  atime: Date | null;
  birthtime: Date | null;
  readonly: boolean;
  mode: number;
}

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

interface RawFileInfo extends Omit<FileInfo, 'mtime' | 'atime' | 'birthtime'> {
  mtime: number | null;
  atime: number | null;
  birthtime: number | null;
}

const toDate = (ms: number | null) => (ms === null ? null : new Date(ms));
function fileInfo(raw: RawFileInfo): FileInfo {
  return { ...raw, mtime: toDate(raw.mtime), atime: toDate(raw.atime), birthtime: toDate(raw.birthtime) };
}

const pathString = (path: string | URL) => (path instanceof URL ? decodeURIComponent(path.pathname) : path);

export const exists = (path: string | URL, options?: FsOptions) =>
  invoke<boolean>('plugin:fs|exists', { path: pathString(path), options });

export const stat = async (path: string | URL, options?: FsOptions) =>
  fileInfo(await invoke<RawFileInfo>('plugin:fs|stat', { path: pathString(path), options }));

export const lstat = async (path: string | URL, options?: FsOptions) =>
  fileInfo(await invoke<RawFileInfo>('plugin:fs|lstat', { path: pathString(path), options }));

export const size = (path: string | URL, options?: FsOptions) =>
  invoke<number>('plugin:fs|size', { path: pathString(path), options });

export const readFile = async (path: string | URL, options?: FsOptions) =>
  bytesFromBridge(await invoke<ArrayBuffer>('plugin:fs|read_file', { path: pathString(path), options }));

export const readTextFile = (path: string | URL, options?: FsOptions) =>
  invoke<string>('plugin:fs|read_text_file', { path: pathString(path), options });

export interface WriteFileOptions extends FsOptions {
  append?: boolean;
  create?: boolean;
  createNew?: boolean;
}

// The contents go as the call's raw body; the path and options as its arguments.
export async function writeFile(path: string | URL, data: RawBody, options?: WriteFileOptions) {
  await invoke('plugin:fs|write_file', { path: pathString(path), options }, { body: bytesToBridge(data) });
}

export async function writeTextFile(path: string | URL, data: string, options?: WriteFileOptions) {
  await invoke('plugin:fs|write_text_file', { path: pathString(path), data, options });
}

export async function* readTextFileLines(path: string | URL, options?: FsOptions): AsyncIterableIterator<string> {
  const rid = await invoke<number>('plugin:fs|read_text_file_lines', { path: pathString(path), options });
  for (;;) {
    const [line, done] = await invoke<[string | null, boolean]>('plugin:fs|read_text_file_lines_next', { rid });
    if (done || line === null) return;
    yield line;
  }
}

export async function mkdir(path: string | URL, options?: FsOptions & { recursive?: boolean }) {
  await invoke('plugin:fs|mkdir', { path: pathString(path), options });
}

export async function remove(path: string | URL, options?: FsOptions & { recursive?: boolean }) {
  await invoke('plugin:fs|remove', { path: pathString(path), options });
}

export const readDir = (path: string | URL, options?: FsOptions) =>
  invoke<DirEntry[]>('plugin:fs|read_dir', { path: pathString(path), options });

export async function rename(
  oldPath: string | URL,
  newPath: string | URL,
  options?: { oldPathBaseDir?: BaseDirectory; newPathBaseDir?: BaseDirectory },
) {
  await invoke('plugin:fs|rename', { oldPath: pathString(oldPath), newPath: pathString(newPath), options });
}

export async function copyFile(
  fromPath: string | URL,
  toPath: string | URL,
  options?: { fromPathBaseDir?: BaseDirectory; toPathBaseDir?: BaseDirectory },
) {
  await invoke('plugin:fs|copy_file', { fromPath: pathString(fromPath), toPath: pathString(toPath), options });
}

export async function truncate(path: string | URL, len = 0, options?: FsOptions) {
  await invoke('plugin:fs|truncate', { path: pathString(path), len, options });
}

export enum SeekMode {
  Start = 0,
  Current = 1,
  End = 2,
}

// An open file of the file-system facility, named natively by a resource id.
export class FileHandle {
  constructor(readonly rid: number) {}

  async read(len: number): Promise<Uint8Array> {
    return bytesFromBridge(await invoke<ArrayBuffer>('plugin:fs|read', { rid: this.rid, len }));
  }
  write = (data: RawBody) => invoke<number>('plugin:fs|write', { rid: this.rid }, { body: bytesToBridge(data) });
  seek = (offset: number, whence: SeekMode) => invoke<number>('plugin:fs|seek', { rid: this.rid, offset, whence });
  stat = async () => fileInfo(await invoke<RawFileInfo>('plugin:fs|fstat', { rid: this.rid }));
  truncate = async (len = 0) => {
    await invoke('plugin:fs|ftruncate', { rid: this.rid, len });
  };
  close = async () => {
    await invoke('plugin:resources|close', { rid: this.rid });
  };
}

export interface OpenOptions extends FsOptions {
  read?: boolean;
  write?: boolean;
  append?: boolean;
  truncate?: boolean;
  create?: boolean;
  createNew?: boolean;
}

export const open = async (path: string | URL, options?: OpenOptions) =>
  new FileHandle(await invoke<number>('plugin:fs|open', { path: pathString(path), options }));

export const create = async (path: string | URL, options?: FsOptions) =>
  new FileHandle(await invoke<number>('plugin:fs|create', { path: pathString(path), options }));

export type WatchEventKind = 'create' | 'modify' | 'remove' | 'rename';

// What changed, by path. A rename names [from, to], or only the side that lies inside the watch.
export interface WatchEvent {
  kind: WatchEventKind;
  paths: string[];
}

export interface WatchOptions extends FsOptions {
  recursive?: boolean;
  // Gathers what happens within this time after a first change into one delivery, repeats merged.
  delayMs?: number;
}

export type UnwatchFn = () => Promise<void>;

interface RawWatchEvent extends WatchEvent {
  id: number;
}

// The shell raises every watch's events as this one event, each carrying its watch's id.
const WATCH_EVENT = 'fs://watch';

// Watches files or folders; the callback gets each change until the returned function is called.
// The listener is in place before the watch starts, so changes made right after it started are
// not lost while its id is on its way.
export async function watch(
  paths: string | URL | (string | URL)[],
  callback: (event: WatchEvent) => void,
  options?: WatchOptions,
): Promise<UnwatchFn> {
  const list = (Array.isArray(paths) ? paths : [paths]).map(pathString);
  let id: number | undefined;
  const early: RawWatchEvent[] = [];
  const deliver = ({ kind, paths: changed }: RawWatchEvent) => callback({ kind, paths: changed });
  const unlisten = await requireBridge('fs.watch').event.listen(WATCH_EVENT, (message: VessaEventMessage) => {
    const event = message.payload as RawWatchEvent;
    if (id === undefined) early.push(event);
    else if (event.id === id) deliver(event);
  });
  try {
    id = await invoke<number>('plugin:fs|watch', { paths: list, options });
  } catch (e) {
    unlisten();
    throw e;
  }
  for (const event of early.splice(0)) if (event.id === id) deliver(event);
  const rid = id;
  let stopped = false;
  return async () => {
    if (stopped) return;
    stopped = true;
    unlisten();
    await invoke('plugin:fs|unwatch', { rid });
  };
}
