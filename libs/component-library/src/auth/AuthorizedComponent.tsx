import * as React from 'react';
import { Navigate } from 'react-router-dom';
import { hasRequiredPermissions, type AuthorizationResult, type PermissionAccess, type UserPermissions } from './permissions.ts';

/**
 * The signed-in user's permissions, for AuthorizedComponents that are not given them directly.
 * The sign-in layer provides it; the library itself knows nothing about where they come from.
 */
export const PermissionsContext = React.createContext<UserPermissions | undefined>(undefined);

export interface AuthorizedComponentProps {
  userPermissions?: UserPermissions;
  requiredPermissions: string[][];
  requiredAccess?: PermissionAccess;
  action?: Exclude<AuthorizationResult, 'AUTHORIZED'>;
  hiddenComponent?: React.ReactNode;
  redirectPath?: string;
  children?: React.ReactNode;
}

export function AuthorizedComponent({
  userPermissions,
  requiredPermissions,
  requiredAccess,
  action = 'HIDE',
  hiddenComponent,
  redirectPath,
  children,
}: AuthorizedComponentProps) {
  const fromContext = React.useContext(PermissionsContext);
  if (hasRequiredPermissions(userPermissions ?? fromContext, requiredPermissions, requiredAccess)) return <>{children}</>;
  switch (action) {
    case 'REDIRECT':
      return <Navigate to={redirectPath || '/'} replace />;
    case 'UNAUTHORIZED':
      return <Navigate to="/login" replace />;
    default:
      return <>{hiddenComponent ?? null}</>;
  }
}
