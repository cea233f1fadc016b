import { z } from 'zod';
import { USER_ROLES } from './records';

export const jwtPayload = z.looseObject({
  userId: z.string(),
  institution: z.string(),
  email: z.string(),
  role: z.enum(USER_ROLES),
  clientId: z.string(),
  exp: z.number(),
  iat: z.number(),
  aud: z.union([z.string(), z.array(z.string())]).optional(),
  /** Scope names separated by single spaces. */
  userScope: z.string().optional(),
  userScopeParams: z
    .looseObject({
      U_Publisher_Author: z.looseObject({ publishers: z.array(z.string()) }).optional(),
      U_PopulateSchoolClouds: z.unknown().optional(),
    })
    .optional(),
});
export type JWTPayload = z.infer<typeof jwtPayload>;

export const KNOWN_USER_SCOPES = ['U_Publisher_Author', 'U_PopulateSchoolClouds'] as const;
export type UserScope = (typeof KNOWN_USER_SCOPES)[number];

const isKnownScope = (name: string): name is UserScope => (KNOWN_USER_SCOPES as readonly string[]).includes(name);

/** The known scope names of a token, in the token's order; unknown names are dropped. */
export function getUserScopes(payload: Pick<JWTPayload, 'userScope'> | null | undefined): UserScope[] {
  return (payload?.userScope ?? '').split(' ').filter(isKnownScope);
}
