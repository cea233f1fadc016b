import { createContext, useContext } from 'react';
import type { AppHost } from './appHost';
import { createBrowserAppHost } from './browserHost';

const AppHostContext = createContext<AppHost>(createBrowserAppHost());

export const AppHostProvider = AppHostContext.Provider;

/** The host the application was started in; a browser page when nothing says otherwise. */
export function useAppHost(): AppHost {
  return useContext(AppHostContext);
}
