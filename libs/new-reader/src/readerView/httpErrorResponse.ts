/** Statuses whose responses may not carry a body. */
const NO_BODY = new Set([204, 205, 304]);

/**
 * The response an error stands for. Inside the shell the fetch wrapper throws an error with the
 * answer's `status` and `body` where a browser resolves with the response, so a refusal (a daily
 * limit, a missing module, a service that is down) is read the same way in both and is not
 * taken for being offline. An error without a status (no answer came) gives none.
 */
export function httpErrorResponse(error: unknown): Response | undefined {
  if (typeof error !== 'object' || error === null) return undefined;
  const { status, body } = error as { status?: unknown; body?: unknown };
  if (typeof status !== 'number' || !Number.isInteger(status) || status < 200 || status > 599) return undefined;
  return new Response(typeof body === 'string' && !NO_BODY.has(status) ? body : null, { status });
}
