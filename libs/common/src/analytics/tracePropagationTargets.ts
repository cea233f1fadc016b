import { PRODUCTION_HOSTS, TEST_HOSTS } from '../hosts';

const escape = (host: string) => host.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * Trace headers go only to the platform's own API, content-service and web-app
 * hosts over https; any other host (content CDNs, the identity provider,
 * outside services) would refuse the extra headers in its CORS check.
 */
export const TRACE_PROPAGATION_TARGETS: RegExp[] = [PRODUCTION_HOSTS, TEST_HOSTS].flatMap((hosts) =>
  [hosts.api, hosts.qms, hosts.webApp].map((host) => new RegExp(`^https://${escape(host)}(?::\\d+)?(?:[/?#]|$)`)),
);
