import { fetchWrapperLogger } from './logger';
import { proxyFetch } from './proxyFetch';
import { isFormOrStreamBody } from './requestBody';
import { httpFacilityFetch, invoke } from './shellBridge';

let useProxy: Promise<boolean> | undefined;

/** Asked once per run, on the first request; a failed question counts as "no proxy". */
function shouldUseProxyFetch(): Promise<boolean> {
  useProxy ??= invoke<unknown>('should_use_proxy_fetch')
    .then((answer) => {
      const value = answer === true;
      if (value) fetchWrapperLogger.log('System proxy detected — routing requests via WinHTTP');
      return value;
    })
    .catch(() => false);
  return useProxy;
}

/** Forgets the remembered answer, so that tests can start a fresh run. */
export function resetProxyDecisionForTests(): void {
  useProxy = undefined;
}

/**
 * The transport switch inside the shell: the native proxy transport when the
 * shell says the network needs it, else the HTTP client facility. Form,
 * URL-encoded and stream bodies keep the facility, whose encoder knows them.
 */
export async function adaptiveFetch(url: string, options: RequestInit = {}): Promise<Response> {
  if ((await shouldUseProxyFetch()) && !isFormOrStreamBody(options.body)) return proxyFetch(url, options);
  return httpFacilityFetch(url, options);
}
