import { qmLogger } from '@quillmere/common';
import type { AppState } from '@quillmere/state';
import {
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Progress,
} from '@quillmere/ui';
import { invoke, isVessa, listen } from '@quillmere/vessa-api';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useSelector, useStore } from 'react-redux';
import { describeProgress, describeUpdateError, errorText } from './describeUpdate';
import {
  INITIAL_CHECK_DELAY_MS,
  POST_LOGIN_CHECK_DELAY_MS,
  RECHECK_INTERVAL_MS,
  UPDATE_PROGRESS_EVENT,
  type Phase,
  type UpdateInfo,
  type UpdateProgress,
} from './updateTypes';

const selectAccessToken = (state: AppState) => state.AuthState?.user?.access_token;

/**
 * Self-update inside the desktop shell: checks on a schedule, offers a newer version in a modal
 * dialog, installs it with a progress bar and explains a failed installation. A successful
 * installation restarts the program, so there is no finished state. In a browser it is nothing.
 */
export function AppUpdater() {
  return isVessa() ? <ShellUpdater /> : null;
}

function ShellUpdater() {
  const store = useStore<AppState>();
  const token = useSelector(selectAccessToken);
  const [phase, setPhaseState] = useState<Phase>('idle');
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [progress, setProgress] = useState<UpdateProgress | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Read by the asynchronous steps, which must see the phase as it is when they resume.
  const phaseRef = useRef<Phase>('idle');
  const dismissedRef = useRef<string | null>(null);
  const primaryRef = useRef<HTMLButtonElement>(null);

  const setPhase = useCallback((next: Phase) => {
    phaseRef.current = next;
    setPhaseState(next);
  }, []);
  // The token as the store holds it at the moment of the call, not as it was rendered.
  const currentToken = useCallback(() => selectAccessToken(store.getState()) || null, [store]);

  const check = useCallback(async () => {
    if (phaseRef.current !== 'idle') return;
    try {
      const info = await invoke<UpdateInfo>('updater_check', { token: currentToken() });
      if (phaseRef.current !== 'idle') return;
      if (info.available && info.version && (info.mandatory || info.version !== dismissedRef.current)) {
        setUpdate(info);
        setPhase('prompt');
      }
    } catch (failure) {
      // Offline or behind a captive portal: nothing to tell the user.
      qmLogger.warn('Update check failed:', failure);
    }
  }, [currentToken, setPhase]);

  useEffect(() => {
    const first = setTimeout(() => void check(), INITIAL_CHECK_DELAY_MS);
    const recheck = setInterval(() => void check(), RECHECK_INTERVAL_MS);
    return () => {
      clearTimeout(first);
      clearInterval(recheck);
    };
  }, [check]);

  useEffect(() => {
    if (!token) return;
    const afterSignIn = setTimeout(() => void check(), POST_LOGIN_CHECK_DELAY_MS);
    return () => clearTimeout(afterSignIn);
  }, [token, check]);

  const install = useCallback(async () => {
    setPhase('downloading');
    setProgress(null);
    setError(null);
    let unlisten: (() => void) | undefined;
    try {
      unlisten = await listen<UpdateProgress>(UPDATE_PROGRESS_EVENT, (event) => setProgress(event.payload));
      await invoke('updater_download_and_install', { token: currentToken() });
      setPhase('installing');
    } catch (failure) {
      setError(errorText(failure));
      setPhase('error');
    } finally {
      unlisten?.();
    }
  }, [currentToken, setPhase]);

  const dismiss = useCallback(() => {
    dismissedRef.current = update?.version ?? null;
    setPhase('idle');
    setUpdate(null);
    setProgress(null);
    setError(null);
  }, [update, setPhase]);

  if (phase === 'idle' || !update) return null;

  const busy = phase === 'downloading' || phase === 'installing';
  const mandatory = update.mandatory;
  const percentage = progress?.percentage ?? 0;
  const closable = !busy && !mandatory;

  return (
    <Dialog open onOpenChange={(open) => !open && closable && dismiss()}>
      <DialogContent
        className={cn('qm-max-w-md focus:qm-outline-none', !closable && '[&>button:last-child]:qm-hidden')}
        onOpenAutoFocus={(event) => {
          // The action the user came for, rather than the close control in the corner.
          event.preventDefault();
          primaryRef.current?.focus();
        }}
        onPointerDownOutside={(event) => event.preventDefault()}
        onInteractOutside={(event) => event.preventDefault()}
        onEscapeKeyDown={(event) => {
          if (!closable) event.preventDefault();
        }}
        data-testid="app-updater"
      >
        <DialogHeader>
          <DialogTitle>{mandatory ? 'Update required' : 'Update available'}</DialogTitle>
          <DialogDescription>
            {`Version ${update.version} is available — you have ${update.current_version}.`}
            {mandatory ? ' This update is required to continue using the app.' : ''}
          </DialogDescription>
        </DialogHeader>

        {phase === 'prompt' && update.notes ? (
          <div className="qm-max-h-48 qm-overflow-y-auto qm-whitespace-pre-wrap qm-rounded-md qm-border qm-bg-muted qm-p-3 qm-text-sm qm-text-foreground">
            {update.notes}
          </div>
        ) : null}

        {busy ? (
          <div className="qm-grid qm-gap-2">
            <Progress value={percentage} aria-label="Update progress" />
            <p className="qm-text-sm qm-text-muted-foreground" role="status">
              {describeProgress(phase, progress)}
            </p>
          </div>
        ) : null}

        {phase === 'error' ? (
          <p className="qm-text-sm qm-text-destructive" role="alert">
            {describeUpdateError(error)}
          </p>
        ) : null}

        {phase === 'prompt' || phase === 'error' ? (
          <DialogFooter className="qm-gap-2 sm:qm-gap-0">
            {mandatory ? null : (
              <Button variant="outline" onClick={dismiss}>
                {phase === 'prompt' ? 'Later' : 'Close'}
              </Button>
            )}
            <Button ref={primaryRef} onClick={() => void install()}>
              {phase === 'prompt' ? 'Install now' : 'Try again'}
            </Button>
          </DialogFooter>
        ) : null}
      </DialogContent>
    </Dialog>
  );
}
