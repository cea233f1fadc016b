/**
 * Removes sign-in secrets from what is sent to the analytics and
 * error-reporting services: OAuth codes and tokens in query strings and
 * fragments, credentials inside URLs, Bearer values and bare JWTs in messages,
 * and authorisation headers and cookies in recorded requests.
 */
export const FILTERED = '[Filtered]';

/** Query and fragment parameters whose values are sign-in secrets. */
export const SECRET_URL_PARAMS: readonly string[] = [
  'code',
  'state',
  'session_state',
  'access_token',
  'id_token',
  'refresh_token',
  'token',
  'client_secret',
  'password',
  'code_verifier',
];

const SECRET_PARAMS = new Set(SECRET_URL_PARAMS);

/**
 * Keys whose values are secrets wherever they appear. A bare "token" is not
 * among them: analytics events carry the project key under that name, and the
 * service refuses events without it.
 */
const SECRET_KEYS = /^(authorization|cookie|set-cookie|x-api-key|access_token|accesstoken|id_token|refresh_token|refreshtoken|password|client_secret|code_verifier)$/i;

const URL_IN_TEXT = /\b[a-z][a-z0-9+.-]*:\/\/[^\s"'<>)]+/gi;
const BEARER = /\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+/gi;
const JWT = /\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*/g;

function scrubParams(params: URLSearchParams): boolean {
  let changed = false;
  for (const name of new Set(params.keys())) {
    if (SECRET_PARAMS.has(name.toLowerCase())) {
      params.set(name, FILTERED);
      changed = true;
    }
  }
  return changed;
}

const WHOLE_URL = /^[a-z][a-z0-9+.-]*:\/\/\S+$/i;

function parseUrl(text: string): URL | undefined {
  try {
    return new URL(text);
  } catch {
    return undefined;
  }
}

/** A URL with its user name, password and secret parameters replaced; text that is no URL is scrubbed as text. */
export function scrubUrl(text: string): string {
  const url = parseUrl(text);
  return url ? scrubParsedUrl(url) : scrubText(text);
}

function scrubParsedUrl(url: URL): string {
  if (url.username || url.password) {
    url.username = '';
    url.password = '';
  }
  if (url.search) {
    const params = new URLSearchParams(url.search);
    if (scrubParams(params)) url.search = params.toString();
  }
  // OAuth answers may arrive in the fragment, written like a query.
  if (url.hash.includes('=')) {
    const params = new URLSearchParams(url.hash.slice(1));
    if (scrubParams(params)) url.hash = params.toString();
  }
  return url.toString().replace(/%5BFiltered%5D/g, FILTERED);
}

/** Free text with every URL scrubbed and Bearer values and JWTs replaced. */
export function scrubText(text: string): string {
  // A value that is one whole address is scrubbed as one, even where it holds characters (such
  // as "<" of another client's "<masked>") that would end an address in running text.
  const whole = WHOLE_URL.test(text) ? parseUrl(text) : undefined;
  const withUrlsScrubbed = whole
    ? scrubParsedUrl(whole)
    : text.replace(URL_IN_TEXT, (match) => (match.startsWith('data:') ? match : scrubUrl(match)));
  return withUrlsScrubbed
    .replace(BEARER, (_match, scheme: string) => `${scheme} ${FILTERED}`)
    .replace(JWT, FILTERED);
}

const MAX_DEPTH = 12;

/**
 * A copy of a JSON-like value with every string scrubbed and every value under
 * a secret key (such as "Authorization") replaced. Deep or cyclic structures
 * are cut off rather than followed forever.
 */
export function scrubDeep<T>(value: T, depth = 0, seen: WeakSet<object> = new WeakSet()): T {
  if (typeof value === 'string') return scrubText(value) as T;
  if (value === null || typeof value !== 'object') return value;
  if (depth > MAX_DEPTH || seen.has(value)) return FILTERED as T;
  seen.add(value);
  if (Array.isArray(value)) return value.map((item) => scrubDeep(item, depth + 1, seen)) as T;
  // Errors, dates and other class instances are kept as they are; the services serialise them.
  const proto = Object.getPrototypeOf(value);
  if (proto !== Object.prototype && proto !== null) return value;
  const out: Record<string, unknown> = {};
  for (const [key, item] of Object.entries(value)) {
    out[key] = SECRET_KEYS.test(key) ? FILTERED : scrubDeep(item, depth + 1, seen);
  }
  return out as T;
}
