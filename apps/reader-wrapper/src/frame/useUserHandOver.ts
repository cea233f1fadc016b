import type { AuthContextUser } from '@quillmere/common';
import { authActions, type AppDispatch } from '@quillmere/state';
import { useEffect } from 'react';

/**
 * Hands the identity provider's user to the store whenever it changes, then asks for the user's
 * scope parameters, which need the token the hand-over puts into the store.
 */
export function useUserHandOver(user: AuthContextUser | null, dispatch: AppDispatch): void {
  useEffect(() => {
    if (!user) return;
    void dispatch(authActions.asyncActions.updateAuth({ user: { ...user, access_token: user.accessToken, email: user.email } })).then(() =>
      dispatch(authActions.asyncActions.getUserScopeParams()),
    );
  }, [user, dispatch]);
}
