import { createLocalJWKSet, jwtVerify, type JSONWebKeySet, type JWTPayload } from 'jose';

export interface AccessTokenVerifier {
  /** Answers the token's payload, or throws when its signature, issuer, audience or expiry is wrong. */
  verify(token: string): Promise<JWTPayload>;
}

/** Checks access tokens against the identity provider's public keys, as a resource server does. */
export function createAccessTokenVerifier(jwks: JSONWebKeySet, issuer: string, audience: string): AccessTokenVerifier {
  const keys = createLocalJWKSet(jwks);
  return {
    async verify(token) {
      const { payload } = await jwtVerify(token, keys, { issuer, audience, algorithms: ['RS256'] });
      return payload;
    },
  };
}

export function bearerToken(header: string | undefined): string | undefined {
  const match = /^Bearer\s+(\S+)$/i.exec(header ?? '');
  return match?.[1];
}
