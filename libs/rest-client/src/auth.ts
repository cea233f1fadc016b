import { jwtPayload, type JWTPayload, type PasswordTokenRequest, type RefreshTokenRequest } from '@quillmere/data';
import { getApiv14 } from './clients';
import { getJwtPayload, isJwtValid } from './jwt';
import { getAccessToken, getClientId, getRefreshToken, setAccessToken, setRefreshToken } from './tokenState';

export interface AuthResult {
  accessToken: string;
  refreshToken: string;
  decoded: JWTPayload;
}

function getToken(body: PasswordTokenRequest | RefreshTokenRequest) {
  return getApiv14().post('/token', body);
}

function requireClientId(): string {
  const clientId = getClientId();
  if (!clientId) throw new Error('Client id is not defined. You must set this before authenticating');
  return clientId;
}

async function exchange(body: PasswordTokenRequest | RefreshTokenRequest): Promise<AuthResult> {
  const { data } = await getToken(body);
  const answer = (data ?? {}) as { error?: unknown; result?: { access_token?: string; refresh_token?: string } } & {
    access_token?: string;
    refresh_token?: string;
  };
  if (answer.error) throw new Error(String(answer.error));
  const tokens = answer.result ?? answer;
  const accessToken = tokens.access_token ?? '';
  const refreshToken = tokens.refresh_token ?? '';
  setAccessToken(accessToken);
  setRefreshToken(refreshToken);
  const parsed = jwtPayload.safeParse(getJwtPayload(accessToken));
  if (!parsed.success) throw new Error('JWT payload is invalid');
  return { accessToken, refreshToken, decoded: parsed.data };
}

async function authenticate(email: string, password: string): Promise<AuthResult> {
  return exchange({ clientId: requireClientId(), grantType: 'Password', email, password });
}

async function reAuthenticate(refreshToken: string): Promise<AuthResult> {
  return exchange({ clientId: requireClientId(), grantType: 'RefreshToken', refreshToken });
}

/** Makes sure a usable access token is held, renewing it with the refresh token when it lapsed. */
async function assertAuthentication(): Promise<AuthResult | void> {
  const accessToken = getAccessToken();
  if (!accessToken) throw new Error('Unauthorized - No access token found');
  if (isJwtValid(accessToken)) return;
  const refreshToken = getRefreshToken();
  if (!refreshToken) {
    throw new Error('Unauthorized - Invalid or expired access token, and no refresh token found in order to attempt reauth');
  }
  return reAuthenticate(refreshToken);
}

const isAuthenticated = (): boolean => !!getAccessToken();

export const Auth = { getToken, authenticate, reAuthenticate, assertAuthentication, isAuthenticated };
