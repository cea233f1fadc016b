import '@quillmere/ui/styles.css';
import { isVessa } from '@quillmere/vessa-api';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './AppRoot';
import { environment } from './environment';
import type { AppHost } from './hosts/appHost';
import { createBrowserAppHost } from './hosts/browserHost';
import { createShellAppHost } from './hosts/shellHost';
import { installReaderRoads } from './reader/installReaderRoads';

// One entry for both hosts: each adapts what it can do, then the same application starts.
async function start(): Promise<void> {
  installReaderRoads();
  const host: AppHost = isVessa() ? await createShellAppHost(environment.auth.authority) : createBrowserAppHost();
  const container = document.getElementById('root');
  if (container) createRoot(container).render(<AppRoot host={host} />);
}

void start();
