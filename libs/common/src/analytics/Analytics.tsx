import { createContext, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { FeatureFlagKey } from './featureFlags';
import {
  identifyAnalyticsPerson,
  isFeatureEnabled,
  onFeatureFlags,
  resetAnalyticsIdentity,
  startAnalyticsServices,
  type AnalyticsPerson,
} from './services';

export interface AnalyticsContextValue {
  isFeatureEnabled(key: FeatureFlagKey): boolean;
}

const AnalyticsContext = createContext<AnalyticsContextValue | null>(null);

export interface AnalyticsProps {
  apiKey?: string;
  /** The signed-in user; the person is identified whenever its `sub` changes. */
  user?: AnalyticsPerson | null;
  children?: ReactNode;
}

/** Starts analytics and error reporting and provides the feature flags. */
export function Analytics({ apiKey, user, children }: AnalyticsProps) {
  const [flagsLoaded, setFlagsLoaded] = useState(false);
  const [analyticsOn, setAnalyticsOn] = useState(false);

  useEffect(() => {
    const { analytics } = startAnalyticsServices(apiKey);
    setAnalyticsOn(analytics);
    if (!analytics) return undefined;
    return onFeatureFlags(() => setFlagsLoaded(true));
  }, [apiKey]);

  const sub = user?.sub;
  const identified = useRef<string | undefined>(undefined);
  const latestUser = useRef(user);
  latestUser.current = user;
  useEffect(() => {
    if (!analyticsOn) return;
    // A different person on the same computer must not inherit the previous one's identity.
    if (identified.current && identified.current !== sub) resetAnalyticsIdentity();
    if (sub && latestUser.current) identifyAnalyticsPerson(latestUser.current);
    identified.current = sub;
  }, [sub, analyticsOn]);

  const value = useMemo<AnalyticsContextValue>(
    () => ({
      isFeatureEnabled: (key) => analyticsOn && flagsLoaded && isFeatureEnabled(key),
    }),
    [analyticsOn, flagsLoaded],
  );
  return <AnalyticsContext.Provider value={value}>{children}</AnalyticsContext.Provider>;
}

export function useAnalytics(): AnalyticsContextValue {
  const value = useContext(AnalyticsContext);
  if (!value) throw new Error('useAnalytics must be used within AnalyticsProvider');
  return value;
}
