/** Every answer of the API carries its payload under `result`. */
export interface ApiEnvelope<T> {
  result: T;
  error?: unknown;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const present = (value: unknown) => value !== undefined && value !== null;

/**
 * Whether a parsed answer body is a refusal although its status was 2xx: it
 * has `error`, or its `result` has `error`.
 */
export function isRefusalBody(body: unknown): boolean {
  if (!isObject(body)) return false;
  if (present(body.error)) return true;
  return isObject(body.result) && present(body.result.error);
}

/** Reads an answer text as JSON, or undefined when it is not JSON. */
export function parseJsonText(text: string): unknown {
  if (text === '') return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
