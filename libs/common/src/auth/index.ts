export * from './tokenRefresh';
export { decodeJwt, decodeJwtPayload, type DecodedJwt } from './jwt';
export { createOidcSessionClient, storedUserKey, type OidcSettings, type SessionClient, type SessionUser, type SignInState } from './oidcSessionClient';
export {
  SessionController,
  FORCE_LOGIN_KEY,
  type ActiveNavigator,
  type SessionState,
  type SessionHost,
  type FetchWrapperHooks,
  type PendingChanges,
} from './sessionController';
export { createBrowserHost, createShellHost, type ShellFacilities } from './hosts';
export { authStageOf, type AuthStage } from './authStages';
export {
  AuthProvider,
  AuthContextProvider,
  useQuillmereAuth,
  useSession,
  toAuthContextUser,
  type AuthContextUser,
  type AuthIntegrations,
  type AuthProviderProps,
  type QuillmereAuth,
} from './AuthProvider';
export { AuthenticatedSection } from './AuthenticatedSection';
