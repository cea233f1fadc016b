import type { ReplayLogin } from './authHooks';
import { isInShell } from './shellBridge';
import { createSqlLocalMirror } from './sqlLocalMirror';

/**
 * The local copy of the user's collections, which accepted and queued
 * changes are mirrored into. Every operation is best effort for the fetch
 * wrapper: a failure is ignored and the next full load corrects the copy.
 */
export interface LocalMirror {
  upsertItem(collection: string, record: Record<string, unknown>, userId: string | undefined): Promise<void>;
  deleteItem(collection: string, id: string, userId: string | undefined): Promise<void>;
  upsertAppStateBatch(items: unknown[], userId: string | undefined): Promise<void>;
}

/** A change that could not be sent, as the outbox stores it. */
export interface PendingChangeInput {
  userId: string | null;
  url: string;
  method: string;
  /** The request headers without any Authorization header. */
  headers: Record<string, string>;
  body: string | null;
  entityType: string;
  entityId: string | null;
  action: string;
}

export interface ChangeQueue {
  enqueuePendingChange(change: PendingChangeInput): Promise<unknown>;
}

export interface ReplayCounts {
  attempted: number;
  synced: number;
  failed: number;
}

export interface ReplayOptions {
  userId?: string | null;
  limit?: number;
  fetch: (url: string, init?: RequestInit) => Promise<Response>;
  getLogin: () => Promise<ReplayLogin | undefined>;
}

export type ReplayRunner = (options: ReplayOptions) => Promise<ReplayCounts>;

/** Undefined: the shell's SQLite copy; null: no local copy. */
let mirror: LocalMirror | null | undefined;
let defaultMirror: LocalMirror | undefined;
let queue: ChangeQueue | undefined;
let replay: ReplayRunner | undefined;

export function setLocalMirror(next: LocalMirror | null | undefined): void {
  mirror = next;
}
export function setChangeQueue(next: ChangeQueue | null | undefined): void {
  queue = next ?? undefined;
}
export function setReplayRunner(next: ReplayRunner | null | undefined): void {
  replay = next ?? undefined;
}

export function getLocalMirror(): LocalMirror | undefined {
  if (mirror !== undefined) return mirror ?? undefined;
  if (!isInShell()) return undefined;
  defaultMirror ??= createSqlLocalMirror();
  return defaultMirror;
}
export const getChangeQueue = () => queue;
export const getReplayRunner = () => replay;
