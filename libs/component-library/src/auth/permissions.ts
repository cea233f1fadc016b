export type AuthorizationResult = 'AUTHORIZED' | 'UNAUTHORIZED' | 'HIDE' | 'REDIRECT';

export interface PermissionAccess {
  read?: boolean;
  write?: boolean;
}

export type UserPermissions = Record<string, PermissionAccess | undefined>;

/**
 * Whether the user passes: some set of required names must be fully present, each with `read`
 * and `write` equal to the required values (only the ones given are compared). When no access is
 * required, the permission must still grant something: an entry holding neither right is a
 * refusal, not a pass.
 */
export function hasRequiredPermissions(
  userPermissions: UserPermissions | undefined,
  requiredPermissions: string[][],
  requiredAccess: PermissionAccess = {},
): boolean {
  if (!userPermissions) return false;
  const keys = (['read', 'write'] as const).filter((key) => requiredAccess[key] !== undefined);
  return requiredPermissions.some((set) =>
    set.every((name) => {
      const held = userPermissions[name];
      if (!held) return false;
      if (keys.length === 0) return Boolean(held.read || held.write);
      return keys.every((key) => Boolean(held[key]) === requiredAccess[key]);
    }),
  );
}
