import type { SessionState } from './sessionController';

export interface AuthStage {
  message: string;
  action: string;
  runs: 'sign-in' | 'sign-out';
  delayMs: number;
}

const SIGNING_OUT: AuthStage = { message: 'Logging out...', action: 'Retry Logout', runs: 'sign-out', delayMs: 2_000 };

const BY_NAVIGATOR: Record<string, AuthStage> = {
  'signin-redirect': { message: 'Redirecting to sign in...', action: 'Open Sign In', runs: 'sign-in', delayMs: 3_000 },
  'signin-callback': { message: 'Verifying user...', action: 'Retry Verification', runs: 'sign-in', delayMs: 5_000 },
  'token-refresh': { message: 'Verifying user...', action: 'Sign In', runs: 'sign-in', delayMs: 5_000 },
  'signin-silent': { message: 'Checking session...', action: 'Sign In', runs: 'sign-in', delayMs: 5_000 },
};

const IDLE: AuthStage = { message: 'Redirecting to sign in...', action: 'Sign In', runs: 'sign-in', delayMs: 3_000 };

/** The waiting screen's message, its manual action and how long before that action is offered. */
export function authStageOf(state: Pick<SessionState<unknown>, 'isLoggingOut' | 'activeNavigator'>): AuthStage {
  const nav = state.activeNavigator;
  if (state.isLoggingOut || nav === 'signout-redirect' || nav === 'signout-silent') return SIGNING_OUT;
  return (nav && BY_NAVIGATOR[nav]) || IDLE;
}
