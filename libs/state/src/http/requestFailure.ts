/** Why the server refused a request, carried as text so it survives the store's error serialising. */
export const REFUSED = 'refused';
export const CONFLICT = 'conflict';
export type RefusalCode = typeof REFUSED | typeof CONFLICT;

/** Statuses the server uses for "try again later"; they are not refusals of the change itself. */
const TRANSIENT_CLIENT_STATUSES = new Set([408, 429]);

export function refusalCodeForStatus(status: number): RefusalCode | undefined {
  if (status === 409) return CONFLICT;
  if (status >= 400 && status <= 499 && !TRANSIENT_CLIENT_STATUSES.has(status)) return REFUSED;
  return undefined;
}

/**
 * The error a thunk rejects with when the server answered but did not accept
 * the request. Only `message` and `code` survive the store's serialising of a
 * rejected thunk, which is why the code is carried as well as the status.
 */
export class RequestFailure extends Error {
  override readonly name = 'RequestFailure';
  readonly status: number | undefined;
  readonly code: RefusalCode | undefined;

  constructor(message: string, status?: number, code?: RefusalCode) {
    super(message);
    this.status = status;
    this.code = code ?? (status === undefined ? undefined : refusalCodeForStatus(status));
  }
}

interface ErrorLike {
  status?: unknown;
  code?: unknown;
}

function asErrorLike(error: unknown): ErrorLike {
  return error && typeof error === 'object' ? (error as ErrorLike) : {};
}

/** Gives an error that carries status 409 the code "conflict", so screens can tell it apart after serialising. */
export function markConflict<E>(error: E): E {
  const like = asErrorLike(error);
  if (like.status === 409) {
    try {
      (error as { code?: unknown }).code = CONFLICT;
    } catch {
      // A frozen error keeps its status, which isConflict still reads.
    }
  }
  return error;
}

export function isConflict(error: unknown): boolean {
  const like = asErrorLike(error);
  return like.code === CONFLICT || like.status === 409;
}

export function isRefusal(error: unknown): boolean {
  const like = asErrorLike(error);
  if (like.code === REFUSED || like.code === CONFLICT) return true;
  return typeof like.status === 'number' && refusalCodeForStatus(like.status) !== undefined;
}
