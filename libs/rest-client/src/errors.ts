import { isAxiosError } from 'axios';

/** The readable message of a failed request, preferring what the server said. */
export function getErrorFromApiResponse(error: unknown): string {
  const own = error instanceof Error ? error.message : String(error);
  try {
    if (!isAxiosError(error) || !error.response) return own;
    const data = error.response.data as { error?: { message?: unknown } | unknown; result?: { error?: unknown } } | undefined;
    if (data && typeof data === 'object' && 'error' in data) {
      const message = (data.error as { message?: unknown } | undefined)?.message ?? data.error;
      return typeof message === 'string' ? message : own;
    }
    if (data && typeof data === 'object' && 'result' in data) {
      const message = data.result?.error;
      return typeof message === 'string' ? message : own;
    }
    return own;
  } catch {
    return own;
  }
}
