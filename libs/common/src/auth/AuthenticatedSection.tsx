// The kit's parts one by one rather than its index, which would load the whole kit into every
// package that imports this one.
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '@quillmere/ui/components/alert-dialog';
import { Button } from '@quillmere/ui/components/button';
import { Card, CardContent } from '@quillmere/ui/components/card';
import { useEffect, useState, type ReactNode } from 'react';
import { brandName, useBrandAssets } from '../brand/brandSelection';
import { useSession } from './AuthProvider';
import { authStageOf } from './authStages';

/** The second timer: with nobody signed in and nothing going on, the manual button shows after this long. */
const IDLE_HELP_DELAY_MS = 3_000;

/** The frame of the signed-out and waiting screens: the brand's logo and name on a card. */
function AuthScreen({ children }: { children: ReactNode }) {
  const { logo } = useBrandAssets();
  const name = brandName();
  return (
    <div className="qm-auth-screen qm-flex qm-min-h-screen qm-items-center qm-justify-center qm-bg-gradient-to-b qm-from-primary-50 qm-to-muted qm-p-6">
      <Card className="qm-w-full qm-max-w-sm">
        <CardContent className="qm-flex qm-flex-col qm-items-center qm-gap-4 qm-p-8 qm-text-center">
          <img src={logo} alt={name} className="qm-h-12 qm-w-auto qm-max-w-[240px]" />
          <h1 className="qm-text-xl qm-font-semibold qm-tracking-tight">{name}</h1>
          {children}
        </CardContent>
      </Card>
    </div>
  );
}

function Spinner() {
  return (
    <div
      role="progressbar"
      aria-label="Loading"
      className="qm-auth-spinner qm-h-8 qm-w-8 qm-animate-spin qm-rounded-full qm-border-[3px] qm-border-primary/15 qm-border-t-primary"
    />
  );
}

function ExpiredSessionModal({ onSignIn, onContinue }: { onSignIn: () => void; onContinue: () => void }) {
  return (
    <AlertDialog open>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>Your session has expired.</AlertDialogTitle>
          <AlertDialogDescription>
            We couldn't reach the sign-in server to renew it. You can keep working with content already on this device, or sign in again once you're back online.
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel onClick={onContinue}>Continue working</AlertDialogCancel>
          <AlertDialogAction onClick={onSignIn}>Sign in again</AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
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
        <p className="qm-text-sm qm-text-muted-foreground">You must log in to see your content</p>
        <Button className="qm-w-full" onClick={signIn}>
          Try Again
        </Button>
      </AuthScreen>
    );
  }

  const showHelp = (stageHelp && !state.isLoading) || idleHelp;
  const runStage = stage.runs === 'sign-out' ? () => void controller.logout() : signIn;
  return (
    <AuthScreen>
      <Spinner />
      <p className="qm-text-sm qm-font-medium">{stage.message}</p>
      {showHelp && (
        <>
          <p className="qm-text-sm qm-text-muted-foreground">Taking too long? {stage.action} manually below.</p>
          <Button className="qm-w-full" onClick={runStage}>
            {stage.action}
          </Button>
        </>
      )}
    </AuthScreen>
  );
}
