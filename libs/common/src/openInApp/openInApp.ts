import { isVessa } from '@quillmere/vessa-api';
import { TEST_DOMAIN, tezraAppDomain, tezraTestAppDomain } from '../hosts';

export type OpenInAppChoice = 'ask' | 'app' | 'never';

export const OPEN_IN_APP_KEY = 'quillmere.openInApp';
export const OPEN_IN_APP_DISMISSED_KEY = 'quillmere.openInApp.dismissed';

/** The parameters that say where in a book to open, in the order they are written. */
const PLACE_PARAMETERS = ['p', 'note', 'comment'] as const;

// The edition's web app lives on a sub-host of its own; its first label marks edition hosts.
const EDITION_PREFIX = `${tezraAppDomain.split('.')[0]}.`;
const TEST_DOMAINS = [TEST_DOMAIN, tezraTestAppDomain.split('.').slice(1).join('.')];

const hostname = (host: string) => host.toLowerCase().replace(/:\d*$/, '');
const onTestDomain = (host: string) => TEST_DOMAINS.some((domain) => hostname(host) === domain || hostname(host).endsWith(`.${domain}`));
const isEditionHost = (host: string) => hostname(host).startsWith(EDITION_PREFIX);

/**
 * A computer's browser, not a phone's or a tablet's. A tablet that presents itself as a Mac gives
 * itself away by its touch points.
 */
export function isDesktopBrowser(userAgent: string, maxTouchPoints: number): boolean {
  if (/android|iphone|ipad|ipod|mobile/i.test(userAgent)) return false;
  if (/macintosh/i.test(userAgent) && maxTouchPoints > 1) return false;
  return true;
}

/** The web app in a computer's browser offers to open the desktop program; the program itself never does. */
export function offersDesktopApp(): boolean {
  if (typeof navigator === 'undefined' || isVessa()) return false;
  return isDesktopBrowser(navigator.userAgent, navigator.maxTouchPoints ?? 0);
}

/**
 * The desktop program's link to the same place: its scheme (the edition's, and the test twin on
 * the test domain), then the reader path with only the parameters that say where in the book.
 */
export function desktopAppLink(host: string, path: string, query: string | URLSearchParams, brand = isEditionHost(host)): string {
  const scheme = `${brand ? 'tezra' : 'quillmere'}${onTestDomain(host) ? '-test' : ''}`;
  if (!path.startsWith('/read/')) return `${scheme}:///`;
  const given = typeof query === 'string' ? new URLSearchParams(query) : query;
  const place = new URLSearchParams();
  for (const name of PLACE_PARAMETERS) {
    const value = given.get(name);
    if (value) place.set(name, value);
  }
  const text = place.toString();
  return `${scheme}://${path}${text ? `?${text}` : ''}`;
}

export function desktopAppName(host: string, brand = isEditionHost(host)): string {
  if (brand) return 'Tezra eBooks';
  return onTestDomain(host) ? 'Quillmere Test' : 'Quillmere';
}

function store(kind: 'local' | 'session'): Storage | undefined {
  try {
    return kind === 'local' ? globalThis.localStorage : globalThis.sessionStorage;
  } catch {
    return undefined;
  }
}

export function readOpenInAppChoice(): OpenInAppChoice {
  try {
    const held = store('local')?.getItem(OPEN_IN_APP_KEY);
    return held === 'app' || held === 'never' ? held : 'ask';
  } catch {
    return 'ask';
  }
}

/** Keeps the choice for this browser; any change forgets a "Not now" of this visit. */
export function writeOpenInAppChoice(choice: OpenInAppChoice): void {
  try {
    const local = store('local');
    if (choice === 'ask') local?.removeItem(OPEN_IN_APP_KEY);
    else local?.setItem(OPEN_IN_APP_KEY, choice);
    store('session')?.removeItem(OPEN_IN_APP_DISMISSED_KEY);
  } catch {
    // Without storage the choice lasts until the page closes.
  }
}

export function readOpenInAppDismissed(): boolean {
  try {
    return store('session')?.getItem(OPEN_IN_APP_DISMISSED_KEY) === '1';
  } catch {
    return false;
  }
}

export function writeOpenInAppDismissed(): void {
  try {
    store('session')?.setItem(OPEN_IN_APP_DISMISSED_KEY, '1');
  } catch {
    // Not now then lasts only while the page is open.
  }
}
