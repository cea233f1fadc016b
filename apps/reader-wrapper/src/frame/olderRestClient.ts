import { buildValues } from '@quillmere/common';
import { addBearerToken, removeBearerToken, setAccessToken, setApiv14Url } from '@quillmere/rest-client';

/**
 * Points the older REST client at the platform's API origin. Its default base is relative to the
 * page, which inside the shell is the program's own scheme, not the platform.
 */
export function configureOlderRestClient(apiOrigin: string = buildValues.USE_ABSOLUTE_PATH): void {
  if (apiOrigin) setApiv14Url(`${apiOrigin}/api/v14`);
}

/**
 * Hands each new access token to the older REST client: as its module token and as its clients'
 * default Authorization, which would otherwise keep an older token. Signing out takes both away.
 */
export function handTokenToOlderRestClient(token: string | null): void {
  setAccessToken(token ?? undefined);
  if (token) addBearerToken(token);
  else removeBearerToken();
}
