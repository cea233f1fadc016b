import type { ClientMetadata } from 'oidc-provider';

/** The scope every client of the program asks for. */
export const SCOPE = 'openid profile email offline_access';

/** Client ids of the program's brands: the shell's default brand, the edition and web builds. */
export const CLIENT_IDS = {
  desktop: 'ARBMMRFPV',
  edition: 'ZUJVBIJRNXH',
  web: 'REU5956',
} as const;

export const DESKTOP_OAUTH_BASE = 'com.quillmere.nativeapp://app';
export const EDITION_OAUTH_BASE = 'com.tezra.ebooks://app';

/**
 * Web origins where the web client runs in browser tests and development: the development
 * server on 4200 (HTTPS in the shell's development build), and the bundler's usual ports.
 */
export const DEFAULT_BROWSER_ORIGINS = [
  'http://localhost:4200',
  'https://localhost:4200',
  'http://127.0.0.1:4200',
  'http://localhost:4173',
  'http://localhost:5173',
];

/** Where a client comes back to after sign-in and sign-out, for one OAuth base or origin. */
function returnUris(base: string) {
  return {
    redirect_uris: [`${base}/authentication/callback`, `${base}/authentication/silent_callback`],
    post_logout_redirect_uris: [base, `${base}/logout`],
  };
}


/** Public clients (no secret): the program and the web client cannot keep one. */
export function clientMetadata(browserOrigins: readonly string[]): ClientMetadata[] {
  const browser = browserOrigins.map(returnUris);
  const client = (client_id: string, bases: ReturnType<typeof returnUris>[], native: boolean): ClientMetadata => ({
    client_id,
    application_type: native ? 'native' : 'web',
    token_endpoint_auth_method: 'none',
    grant_types: ['authorization_code', 'refresh_token'],
    response_types: ['code'] as const,
    redirect_uris: bases.flatMap((b) => b.redirect_uris),
    post_logout_redirect_uris: bases.flatMap((b) => b.post_logout_redirect_uris),
  });
  return [
    // The shell's clients return only through their own scheme; a browser build of the web client
    // signs in as the web client.
    client(CLIENT_IDS.desktop, [returnUris(DESKTOP_OAUTH_BASE)], true),
    client(CLIENT_IDS.edition, [returnUris(EDITION_OAUTH_BASE)], true),
    client(CLIENT_IDS.web, browser, false),
  ];
}
