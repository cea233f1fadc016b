import type { SessionHost } from './sessionController';
import type { WakeSubscription } from './tokenRefresh';

/** The page in a browser: sign-in and sign-out leave the page for the provider and come back to it. */
export function createBrowserHost(win: Window = window): SessionHost {
  return {
    kind: 'browser',
    currentUrl: () => win.location.href,
    openUrl: async (url) => {
      win.location.assign(url);
    },
    navigate: (url) => win.location.assign(url),
    listenOAuthCallback: async () => () => {},
    replaceAddress: (path) => win.history.replaceState(win.history.state, '', path),
  };
}

export interface ShellFacilities {
  /** The URL opener: opens a URL in the system browser. */
  openUrl: (url: string) => Promise<void>;
  /** Listens to a native event by name; answers the unlisten function. */
  listen: (event: string, handler: (payload: unknown) => void) => Promise<() => void>;
}

/** Inside the shell: the system browser signs in and "oauth-callback" brings the redirect back. */
export function createShellHost(facilities: ShellFacilities, win: Window = window): SessionHost {
  return {
    kind: 'shell',
    currentUrl: () => win.location.href,
    openUrl: (url) => facilities.openUrl(url),
    navigate: (url) => void facilities.openUrl(url),
    listenOAuthCallback: (handler) =>
      facilities.listen('oauth-callback', (payload) => {
        if (typeof payload === 'string') handler(payload);
      }),
    replaceAddress: () => {},
  };
}

interface SignalNames {
  focus?: string;
  online: string;
  visible: string;
}

function windowSignals(win: Window, names: SignalNames): WakeSubscription {
  return (listener) => {
    const onFocus = () => names.focus && listener(names.focus);
    const onOnline = () => listener(names.online);
    const onVisible = () => {
      if (win.document.visibilityState === 'visible') listener(names.visible);
    };
    if (names.focus) win.addEventListener('focus', onFocus);
    win.addEventListener('online', onOnline);
    win.document.addEventListener('visibilitychange', onVisible);
    return () => {
      win.removeEventListener('focus', onFocus);
      win.removeEventListener('online', onOnline);
      win.document.removeEventListener('visibilitychange', onVisible);
    };
  };
}

/** Window focus, the network coming back and the page becoming visible: wakes the renewal schedule. */
export function windowWakeSignals(win: Window = window): WakeSubscription {
  return windowSignals(win, { focus: 'focus', online: 'online', visible: 'visible' });
}

/** The browser's online event and the page coming to the foreground, for an expired session. */
export function windowBackOnlineSignals(win: Window = window): WakeSubscription {
  return windowSignals(win, { online: 'window.online', visible: 'foreground' });
}
