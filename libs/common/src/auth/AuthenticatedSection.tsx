import { useEffect, useState, type ReactNode } from 'react';
import { brandName, useBrandAssets } from '../brand/brandSelection';
import { useSession } from './AuthProvider';
import { authStageOf } from './authStages';

/** The second timer: with nobody signed in and nothing going on, the manual button shows after this long. */
const IDLE_HELP_DELAY_MS = 3_000;

function AuthScreen({ children }: { children: ReactNode }) {
  const { logo } = useBrandAssets();
  const name = brandName();
  return (
    <div className="qm-auth-screen" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 16, minHeight: '100vh' }}>
      <img src={logo} alt={name} style={{ maxWidth: 240, maxHeight: 96 }} />
      <h1 style={{ fontSize: 20, margin: 0 }}>{name}</h1>
      {children}
    </div>
  );
}

function Spinner() {
  return <div role="progressbar" aria-label="Loading" className="qm-auth-spinner" />;
}

function ExpiredSessionModal({ onSignIn, onContinue }: { onSignIn: () => void; onContinue: () => void }) {
  return (
    <div role="dialog" aria-modal="true" aria-labelledby="qm-session-expired-title" style={{ position: 'fixed', inset: 0, display: 'flex', alignItems: 'center', justifyContent: 'center', background: 'rgba(0,0,0,0.4)', zIndex: 1000 }}>
      <div style={{ background: 'white', padding: 24, borderRadius: 8, maxWidth: 420 }}>
        <h2 id="qm-session-expired-title">Your session has expired.</h2>
        <p>
          We couldn't reach the sign-in server to renew it. You can keep working with content already on this device, or sign in again once you're back online.
        </p>
        <button type="button" onClick={onSignIn}>
          Sign in again
        </button>
        <button type="button" onClick={onContinue}>
          Continue working
        </button>
      </div>
    </div>
  );
}

/** Renders its children only for a signed-in user and shows the sign-in, waiting and expired-session screens otherwise. */
export function AuthenticatedSection({ children }: { children?: ReactNode }) {
  const { state, controller } = useSession();
  const [dismissed, setDismissed] = useState(false);
  const [stageHelp, setStageHelp] = useState(false);
  const [idleHelp, setIdleHelp] = useState(false);
  const stage = authStageOf(state);
  const signedIn = state.user !== null;
  const idle = !signedIn && !state.isLoading && !state.isLoggingOut;

  useEffect(() => {
    setStageHelp(false);
    const timer = window.setTimeout(() => setStageHelp(true), stage.delayMs);
    return () => window.clearTimeout(timer);
  }, [stage]);

  useEffect(() => {
    setIdleHelp(false);
    if (!idle) return undefined;
    const timer = window.setTimeout(() => setIdleHelp(true), IDLE_HELP_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [idle]);

  const signIn = () => void controller.signIn();

  if (signedIn) {
    return (
      <>
        {children}
        {state.sessionExpired && !dismissed && <ExpiredSessionModal onSignIn={signIn} onContinue={() => setDismissed(true)} />}
      </>
    );
  }

  if (state.error && controller.isShell) {
    return (
      <AuthScreen>
        <p>You must log in to see your content</p>
        <button type="button" onClick={signIn}>
          Try Again
        </button>
      </AuthScreen>
    );
  }

  const showHelp = (stageHelp && !state.isLoading) || idleHelp;
  const runStage = stage.runs === 'sign-out' ? () => void controller.logout() : signIn;
  return (
    <AuthScreen>
      <Spinner />
      <p>{stage.message}</p>
      {showHelp && (
        <>
          <p>
            Taking too long? {stage.action} manually below.
          </p>
          <button type="button" onClick={runStage}>
            {stage.action}
          </button>
        </>
      )}
    </AuthScreen>
  );
}
