import { useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Analytics, recordError, trackEvent, tryCatchAndNotify, useAnalytics, type AnalyticsEventName, type AnalyticsPerson } from '@quillmere/common';
import { activeServices, loadedClients } from '@quillmere/common/testing';

// The analytics provider on a page of its own. The key comes from the address (?key=...); the
// spec drives the page through window.__analyticsPage and reads the flag from the page.

type PageApi = {
  services(): { analytics: boolean; errorReporting: boolean };
  clients(): { analytics: boolean; errorReporting: boolean };
  track(name: AnalyticsEventName, properties: Record<string, unknown>): { uuid?: string; event?: string } | null;
  signIn(person: AnalyticsPerson | null): void;
  report(message: string): void;
  failInside(message: string): string;
};
declare global {
  interface Window {
    __analyticsPage: PageApi;
  }
}

const apiKey = new URLSearchParams(window.location.search).get('key') ?? undefined;

function Flag() {
  const { isFeatureEnabled } = useAnalytics();
  return <p data-testid="beta-feedback-button">{String(isFeatureEnabled('beta-feedback-button'))}</p>;
}

function Page() {
  const [user, setUser] = useState<AnalyticsPerson | null>(null);
  useEffect(() => {
    window.__analyticsPage = {
      services: () => ({ ...activeServices() }),
      clients: loadedClients,
      track: (name, properties) => {
        const result = trackEvent(name, properties);
        return result ? { uuid: result.uuid, event: result.event } : null;
      },
      signIn: setUser,
      report: (message) => recordError(new Error(message)),
      failInside: (message) =>
        tryCatchAndNotify(
          () => {
            throw new Error(message);
          },
          () => 'caught',
        ) ?? 'nothing',
    };
    document.title = 'ready';
  }, []);
  return (
    <Analytics apiKey={apiKey} user={user}>
      <Flag />
    </Analytics>
  );
}

// The page makes its own mount point, so that the shell tests can put it over the program's page.
const host = document.createElement('div');
document.body.append(host);
createRoot(host).render(<Page />);
