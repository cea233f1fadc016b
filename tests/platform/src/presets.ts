import type { FaultRule } from './traffic.ts';

/** Ready-made faults of the identity provider, the ones sign-in and renewal must survive. */
export const identityFaults = {
  /** Every connection is closed without an answer, as when the provider cannot be reached. */
  down: (): FaultRule => ({ server: 'idp', path: '*', action: { kind: 'drop' } }),
  /** Every request is answered 503 with the OAuth code "server_error". */
  unavailable: (): FaultRule => ({
    server: 'idp',
    path: '*',
    action: { kind: 'status', status: 503, body: { error: 'server_error', error_description: 'The identity provider is unavailable' } },
  }),
  /** Every request waits before it is answered. */
  slow: (ms = 3000): FaultRule => ({ server: 'idp', path: '*', action: { kind: 'delay', ms } }),
  /** Refresh-token grants are refused with "invalid_grant"; other token requests still work. */
  invalidGrant: (): FaultRule => ({
    server: 'idp',
    path: '/token',
    method: 'POST',
    bodyIncludes: 'grant_type=refresh_token',
    action: { kind: 'status', status: 400, body: { error: 'invalid_grant', error_description: 'The refresh token is no longer valid' } },
  }),
};

export type IdentityPreset = keyof typeof identityFaults;
