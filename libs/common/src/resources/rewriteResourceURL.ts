import { recordError } from '../analytics/services';
import { PRODUCTION_HOSTS, TEST_HOSTS } from '../hosts';

const LOCAL_HOSTS = new Set(['localhost', '127.0.0.1']);

/** Platform hosts whose resource URLs are served by the content host of the same environment. */
const CONTENT_HOST_OF: ReadonlyMap<string, string> = new Map(
  [PRODUCTION_HOSTS, TEST_HOSTS].flatMap((hosts) => [hosts.api, hosts.qms, hosts.acs].map((host) => [host, hosts.content] as const)),
);

/**
 * Points a resource URL at the content host and upgrades it to https, so that
 * covers and files load from the host that serves them and never over plain
 * http. Local development URLs pass through untouched.
 */
export function rewriteResourceURL(url: string | null | undefined): string | undefined {
  if (!url) return undefined;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch (error) {
    recordError(error);
    return undefined;
  }
  if (LOCAL_HOSTS.has(parsed.hostname)) return url;
  if (parsed.protocol === 'http:') parsed.protocol = 'https:';
  const contentHost = CONTENT_HOST_OF.get(parsed.host);
  if (contentHost) parsed.host = contentHost;
  return parsed.toString();
}
