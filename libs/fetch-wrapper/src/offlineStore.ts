import type { ReplayLogin } from './authHooks';

/** A change to the local copy of one collection of one user, as a mutation implies it. */
export type MirrorChange =
  | { kind: 'upsert'; collection: string; record: Record<string, unknown> & { id: string }; userId: string | undefined }
  | { kind: 'delete'; collection: string; id: string; userId: string | undefined }
  /** The app-state write of the API: a list of app states matched by realm and book. */
  | { kind: 'appStates'; items: unknown[]; userId: string | undefined };

/**
 * The local copy of the user's collections, which accepted changes are mirrored into. Every
 * operation is best effort for the fetch wrapper: a failure is ignored and the next full load
 * corrects the copy.
 */
export interface LocalMirror {
  apply(change: MirrorChange): Promise<void>;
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
  /**
   * Stores the change, together with its mirror into the local copy when one is given, and
   * resolves once both are kept: a change answered as queued is never lost, and never kept
   * without the copy that shows it.
   */
  enqueuePendingChange(change: PendingChangeInput, mirror?: MirrorChange): Promise<unknown>;
}

export interface ReplayCounts {
  attempted: number;
  synced: number;
  failed: number;
}

export interface ReplayOptions {
  /** Only this user's changes (null: changes without a user); every user's when absent. */
  userId?: string | null;
  limit?: number;
  fetch: (url: string, init?: RequestInit) => Promise<Response>;
  getLogin: () => Promise<ReplayLogin | undefined>;
}

export type ReplayRunner = (options: ReplayOptions) => Promise<ReplayCounts>;

let mirror: LocalMirror | undefined;
let queue: ChangeQueue | undefined;
let replay: ReplayRunner | undefined;

/** Until they are installed (inside the shell), changes are neither mirrored, queued nor replayed. */
export function setLocalMirror(next: LocalMirror | null | undefined): void {
  mirror = next ?? undefined;
}
export function setChangeQueue(next: ChangeQueue | null | undefined): void {
  queue = next ?? undefined;
}
export function setReplayRunner(next: ReplayRunner | null | undefined): void {
  replay = next ?? undefined;
}

export const getLocalMirror = () => mirror;
export const getChangeQueue = () => queue;
export const getReplayRunner = () => replay;
