import { STATUS_CONFLICT, STATUS_UNAUTHORIZED } from '@quillmere/api-contract';

/** At most this many characters of a non-JSON answer are shown as its message. */
const PLAIN_MESSAGE_MAX_CHARS = 300;

const firstTextOf = (body: Record<string, unknown>): string | undefined => {
  const error = body.error;
  const result = body.result;
  const candidates: unknown[] = [
    typeof error === 'object' && error !== null && 'message' in error ? (error as { message: unknown }).message : undefined,
    error,
    body.message,
    typeof result === 'object' && result !== null ? (result as Record<string, unknown>).error : undefined,
  ];
  const first = candidates.find((value) => value !== undefined && value !== null);
  return typeof first === 'string' && first !== '' ? first : undefined;
};

/**
 * The server's reason in an answer body: the first of `error.message`,
 * `error`, `message` and `result.error` in a JSON body; a short plain body as
 * it is; otherwise none.
 */
export function extractApiErrorMessage(body: string | null | undefined): string | undefined {
  if (!body) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return body.length <= PLAIN_MESSAGE_MAX_CHARS ? body : undefined;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return undefined;
  return firstTextOf(parsed as Record<string, unknown>);
}

export type HttpErrorCode = 'unauthorized' | 'conflict' | 'refused';

const codeOf = (status: number): HttpErrorCode =>
  status === STATUS_UNAUTHORIZED ? 'unauthorized' : status === STATUS_CONFLICT ? 'conflict' : 'refused';

/** The server answered, and the answer was a refusal. */
export class HttpError extends Error {
  override readonly name = 'HttpError';
  readonly code: HttpErrorCode;

  constructor(
    readonly status: number,
    readonly body: string,
  ) {
    super(extractApiErrorMessage(body) ?? `Request failed with status ${status}`);
    this.code = codeOf(status);
  }
}

export const isHttpError = (error: unknown): error is HttpError => error instanceof HttpError;
