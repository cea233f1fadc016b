/**
 * A stand-in for the system browser: it follows a sign-in or sign-out page by page, submitting
 * the forms as a user would, until the provider redirects to a URL that is not on the web (the
 * program's OAuth scheme). That URL is what a desktop would launch the program with.
 */

export interface Credentials {
  email: string;
  password: string;
}

export interface StandInOptions {
  /** Needed when the flow shows the login form; a flow with a live session needs none. */
  credentials?: Credentials;
  /** Called with the final redirect, as the desktop launches the program with it. */
  onRedirect?: (url: string) => void | Promise<void>;
  /** Cookies carried between calls, so a second sign-in reuses the provider's session. */
  jar?: CookieJar;
  maxSteps?: number;
}

/** Name=value cookies per host; enough for the provider's own session and interaction cookies. */
export class CookieJar {
  private byHost = new Map<string, Map<string, string>>();

  header(url: URL): string | undefined {
    const cookies = this.byHost.get(url.host);
    return cookies && cookies.size > 0 ? [...cookies].map(([n, v]) => `${n}=${v}`).join('; ') : undefined;
  }

  store(url: URL, setCookies: string[]): void {
    const cookies = this.byHost.get(url.host) ?? new Map<string, string>();
    for (const line of setCookies) {
      const [pair, ...attributes] = line.split(';');
      const eq = pair.indexOf('=');
      const name = pair.slice(0, eq).trim();
      const value = pair.slice(eq + 1).trim();
      const expired = attributes.some((a) => /^\s*expires=Thu, 01 Jan 1970/i.test(a) || /^\s*max-age=0\s*$/i.test(a));
      if (expired || value === '') cookies.delete(name);
      else cookies.set(name, value);
    }
    this.byHost.set(url.host, cookies);
  }
}

interface HtmlForm {
  action: string;
  method: string;
  fields: URLSearchParams;
  inputNames: string[];
}

const attr = (tag: string, name: string) => new RegExp(`\\b${name}\\s*=\\s*("([^"]*)"|'([^']*)')`, 'i').exec(tag);
const decodeEntities = (s: string) =>
  s.replace(/&#(\d+);/g, (_, n) => String.fromCharCode(Number(n))).replace(/&amp;/g, '&').replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>');
const attrValue = (tag: string, name: string) => {
  const m = attr(tag, name);
  return m ? decodeEntities(m[2] ?? m[3] ?? '') : undefined;
};

/** The first form of a page with its inputs' current values. */
export function parseForm(html: string): HtmlForm | undefined {
  const open = /<form\b[^>]*>/i.exec(html);
  if (!open) return undefined;
  const end = html.indexOf('</form>', open.index);
  const inner = html.slice(open.index, end === -1 ? undefined : end);
  const fields = new URLSearchParams();
  const inputNames: string[] = [];
  for (const [tag] of inner.matchAll(/<input\b[^>]*>/gi)) {
    const name = attrValue(tag, 'name');
    if (!name) continue;
    inputNames.push(name);
    fields.set(name, attrValue(tag, 'value') ?? '');
  }
  return { action: attrValue(open[0], 'action') ?? '', method: (attrValue(open[0], 'method') ?? 'get').toUpperCase(), fields, inputNames };
}

const isWeb = (url: string) => /^https?:/i.test(url);

/** Follows the flow from `startUrl` and answers the redirect that leaves the web. */
export async function followSignIn(startUrl: string, options: StandInOptions = {}): Promise<string> {
  const jar = options.jar ?? new CookieJar();
  let url = new URL(startUrl);
  let init: RequestInit = { method: 'GET' };
  for (let step = 0; step < (options.maxSteps ?? 20); step++) {
    const headers = new Headers(init.headers);
    const cookie = jar.header(url);
    if (cookie) headers.set('cookie', cookie);
    const res = await fetch(url, { ...init, headers, redirect: 'manual' });
    jar.store(url, res.headers.getSetCookie());
    const location = res.headers.get('location');
    if (res.status >= 300 && res.status < 400 && location) {
      const next = new URL(location, url).toString();
      if (!isWeb(next)) {
        await options.onRedirect?.(next);
        return next;
      }
      url = new URL(next);
      init = { method: 'GET' };
      continue;
    }
    const html = await res.text();
    const form = res.headers.get('content-type')?.includes('html') ? parseForm(html) : undefined;
    if (!form) throw new Error(`sign-in stopped at ${url.pathname} with status ${res.status}: ${html.slice(0, 200)}`);
    if (form.inputNames.includes('password')) {
      if (res.status === 401 || !options.credentials) {
        throw new Error(res.status === 401 ? 'the provider refused the credentials' : 'the login form needs credentials');
      }
      form.fields.set('email', options.credentials.email);
      form.fields.set('password', options.credentials.password);
    }
    const target = new URL(form.action || url.toString(), url);
    if (form.method === 'POST') {
      url = target;
      init = { method: 'POST', body: form.fields.toString(), headers: { 'content-type': 'application/x-www-form-urlencoded' } };
    } else {
      target.search = form.fields.toString();
      url = target;
      init = { method: 'GET' };
    }
  }
  throw new Error('sign-in did not finish within the step limit');
}
