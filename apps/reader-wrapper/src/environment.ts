import { buildValues, clientVersions, defaultContentHost, getSubdomainAssets, TEST_HOSTS } from '@quillmere/common';
import { isVessa } from '@quillmere/vessa-api';

/** The web client's version as users see it. */
export const appVersion: string = clientVersions.WebAppVersion;

/** The identity provider's settings and the hosts the web client talks to, fixed when the module loads. */
export interface WebAppEnvironment {
  auth: {
    client_id: string;
    redirect_uri: string;
    post_logout_redirect_uri: string;
    silent_redirect_uri: string;
    response_type: 'code';
    scope: string;
    automaticSilentRenew: boolean;
    authority: string;
  };
  analyticsKey: string;
  content_url: string;
}

/** The identity provider used when the build names none: the test environment's accounts origin. */
export const TEST_ACCOUNTS_ORIGIN = `https://${TEST_HOSTS.accounts}`;
/** The product's content-asset host, used when the build names none. */
export const PRODUCT_CONTENT_HOST = `https://${defaultContentHost}`;

export const SHELL_OAUTH_BASE = 'com.quillmere.nativeapp://app';
export const TEZRA_SHELL_OAUTH_BASE = 'com.tezra.ebooks://app';

/**
 * The address the identity provider redirects to. Inside the shell it is the program's own URL
 * scheme, which the system hands back to the running instance; in a browser it is the page itself.
 */
export function oauthBase(inShell: boolean, tezraApp: boolean, pageOrigin: string): string {
  if (!inShell) return pageOrigin;
  return tezraApp ? TEZRA_SHELL_OAUTH_BASE : SHELL_OAUTH_BASE;
}

export function createEnvironment(inShell: boolean, pageOrigin: string): WebAppEnvironment {
  const base = oauthBase(inShell, buildValues.TEZRA_APP, pageOrigin);
  return {
    auth: {
      client_id: getSubdomainAssets().clientId,
      redirect_uri: `${base}/authentication/callback`,
      post_logout_redirect_uri: base,
      silent_redirect_uri: `${base}/authentication/silent_callback`,
      response_type: 'code',
      scope: 'openid profile email offline_access',
      automaticSilentRenew: true,
      authority: buildValues.ACCOUNTS_AUTHORITY || TEST_ACCOUNTS_ORIGIN,
    },
    analyticsKey: buildValues.ANALYTICS_KEY,
    content_url: buildValues.CONTENT_APP_HOST || PRODUCT_CONTENT_HOST,
  };
}

export const environment: WebAppEnvironment = createEnvironment(
  isVessa(),
  typeof window === 'undefined' ? '' : window.location.origin,
);

/**
 * Older LTI logins arrive with the parameter `qm5`; it must travel with every sign-in request so
 * the identity provider can finish that login. Without it no extra parameter is sent.
 */
export function signInExtraQueryParams(search: string): Record<string, string> | undefined {
  const qm5 = new URLSearchParams(search).get('qm5');
  return qm5 === null ? undefined : { qm5 };
}
