import { buildValues } from '@quillmere/common';
import { useEffect, useState } from 'react';
import { adaptiveFetch } from './adaptiveFetch';
import { onlineStateLogger } from './logger';
import { isVessa } from './shellBridge';

/*
 * Whether the platform is reachable. Inside the shell the fetch wrapper keeps the state: network
 * failures of its requests start a throttled probe of the identity provider, and the probe's
 * outcome is the state. In a plain browser the browser's own online flag and events stand in.
 */

/** A throttled verification starts at most this often. */
export const VERIFICATION_THROTTLE_MS = 5000;
/** The probe of the identity provider is aborted after this long. */
export const VERIFICATION_TIMEOUT_MS = 5000;

const PROBE_PATH = '/.well-known/openid-configuration';

type OnlineListener = (isOnline: boolean) => void;

let _isOnline = true;
let authorityUrl: string | undefined;
const listeners = new Set<OnlineListener>();
let verificationRunning = false;
let lastVerificationStart: number | undefined;
let recheckWanted = false;
let recheckTimer: ReturnType<typeof setTimeout> | undefined;

export function getIsOnline(): boolean {
  return _isOnline;
}
/** @alias The same as getIsOnline, under the name the shell's pages have always used. */
export const checkIsOnlineVessa = getIsOnline;

export function setOnlineState(value: boolean): void {
  if (value === _isOnline) return;
  _isOnline = value;
  for (const listener of [...listeners]) {
    try {
      listener(value);
    } catch (error) {
      onlineStateLogger.error('An online-state listener failed:', error);
    }
  }
}

/** Adds a listener, calls it at once with the current state, and returns the function that removes it. */
export function subscribeToOnlineState(listener: OnlineListener): () => void {
  listeners.add(listener);
  listener(_isOnline);
  return () => {
    listeners.delete(listener);
  };
}

/** The identity provider's authority, whose discovery document is the connectivity probe. */
export function setOidcAuthorityUrl(url: string | null | undefined): void {
  authorityUrl = url || undefined;
}

const probeUrl = () => `${(authorityUrl ?? buildValues.ACCOUNTS_AUTHORITY).replace(/\/+$/, '')}${PROBE_PATH}`;

/** Any answer of the probe, whatever its status, means the platform is reachable. */
async function probe(): Promise<boolean> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), VERIFICATION_TIMEOUT_MS);
  try {
    await adaptiveFetch(probeUrl(), { method: 'HEAD', signal: controller.signal });
    return true;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

/** Probes now, without the throttle, and sets the state from the outcome. */
export async function probeOnlineStatus(): Promise<boolean> {
  const online = await probe();
  setOnlineState(online);
  return online;
}

const browserOnline = () => (typeof navigator === 'undefined' ? true : navigator.onLine);

/** Inside the shell, asks now whether the platform is reachable; in a browser, the browser's flag. */
export async function verifyOnlineStatus(): Promise<boolean> {
  return isVessa() ? probeOnlineStatus() : browserOnline();
}

/** The current state without waiting: the fetch wrapper's inside the shell, the browser's flag outside. */
export function checkIsOnline(): boolean {
  return isVessa() ? _isOnline : browserOnline();
}

/** Whether the client is online, updated as the state changes. */
export function useIsOnline(): boolean {
  const [isOnline, setIsOnline] = useState(checkIsOnline);
  useEffect(() => {
    const onOffline = () => setIsOnline(false);
    const onOnline = () => setIsOnline(true);
    // A lost network is news in both hosts; coming back is trusted only from the probe in the shell.
    window.addEventListener('offline', onOffline);
    const unsubscribe = isVessa() ? subscribeToOnlineState(setIsOnline) : undefined;
    if (!unsubscribe) window.addEventListener('online', onOnline);
    return () => {
      unsubscribe?.();
      window.removeEventListener('offline', onOffline);
      window.removeEventListener('online', onOnline);
    };
  }, []);
  return isOnline;
}

/**
 * A failure that the throttle or a running probe turned away is newer than the last probe's
 * outcome: one more probe runs when the window ends, or else a platform that went away just
 * after a probe found it would stay "online" for as long as no later failure fell outside a
 * window.
 */
function scheduleRecheck(): void {
  recheckWanted = true;
  // A running probe schedules it when it ends.
  if (recheckTimer !== undefined || verificationRunning) return;
  const wait = Math.max(0, (lastVerificationStart ?? 0) + VERIFICATION_THROTTLE_MS - Date.now());
  recheckTimer = setTimeout(() => {
    recheckTimer = undefined;
    void verifyOfflineStatus();
  }, wait);
}

/**
 * The throttled verification that network failures start: nothing while offline already; a
 * failure while another one runs, or within 5 s of the last start, is probed once that time is
 * over, so probes stay at most one per 5 s.
 */
export async function verifyOfflineStatus(): Promise<void> {
  if (!_isOnline) {
    recheckWanted = false;
    return;
  }
  const now = Date.now();
  if (verificationRunning || (lastVerificationStart !== undefined && now - lastVerificationStart < VERIFICATION_THROTTLE_MS)) {
    scheduleRecheck();
    return;
  }
  // This probe answers for the failures that were waiting too.
  recheckWanted = false;
  if (recheckTimer !== undefined) clearTimeout(recheckTimer);
  recheckTimer = undefined;
  lastVerificationStart = now;
  verificationRunning = true;
  try {
    setOnlineState(await probe());
  } finally {
    verificationRunning = false;
    if (recheckWanted && _isOnline) scheduleRecheck();
    else recheckWanted = false;
  }
}

/** For a reader whose document failed to load: checks, within the throttle, whether the platform went away. */
export function reportNetworkError(): void {
  void verifyOfflineStatus();
}

/** Back to the state of a fresh page, for tests. */
export function resetOnlineStateForTests(): void {
  _isOnline = true;
  authorityUrl = undefined;
  listeners.clear();
  verificationRunning = false;
  lastVerificationStart = undefined;
  recheckWanted = false;
  if (recheckTimer !== undefined) clearTimeout(recheckTimer);
  recheckTimer = undefined;
}
