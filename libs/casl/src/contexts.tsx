import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { AbilityProvider, Can as CaslCan } from '@casl/react';
import { defineRules, type AppAbility } from './defineRules';
import type { Action, DecodedToken, Subject } from './permissions';

/** The signed-in user's ability; none while nobody is signed in. */
export const AbilityContext = createContext<AppAbility | null>(null);

/** The signed-in user's decoded access token; none while nobody is signed in. */
export const tokenContext = createContext<DecodedToken | null>(null);

// Without a signed-in user there is no ability; asking it is read as "nothing granted".
const NO_ABILITY = defineRules('');

export interface CanProps {
  I: Action;
  a: Subject;
  /** Inverts the test: render when the action is not granted. */
  not?: boolean;
  children?: ReactNode | ((allowed: boolean) => ReactNode);
}

/** Renders its children when the ability of the surrounding `AbilityContext` grants the action on the subject. */
export function Can({ I, a, not, children }: CanProps) {
  const ability = useContext(AbilityContext) ?? NO_ABILITY;
  // The library's component reads its own context, which follows ours here.
  return (
    <AbilityProvider value={ability}>
      <CaslCan I={I} a={a} not={not} passThrough={typeof children === 'function'}>
        {typeof children === 'function' ? ({ isAllowed }) => children(isAllowed) : children}
      </CaslCan>
    </AbilityProvider>
  );
}

export interface PermissionsProviderProps {
  token: DecodedToken | null;
  children?: ReactNode;
}

/**
 * Provides the decoded token and the ability built from its role and extra
 * scopes; the ability is rebuilt only when the token changes.
 */
export function PermissionsProvider({ token, children }: PermissionsProviderProps) {
  const ability = useMemo(() => (token ? defineRules(token.role || undefined, token.userScopes ?? []) : null), [token]);
  return (
    <tokenContext.Provider value={token}>
      <AbilityContext.Provider value={ability}>
        {children}
      </AbilityContext.Provider>
    </tokenContext.Provider>
  );
}
