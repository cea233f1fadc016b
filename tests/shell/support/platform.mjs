// The local platform as a child process: its API, identity provider and content host on the ports
// asked for (a free port where none is given), with the admin calls of its API.

import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { freePort, repo } from '../harness.mjs';
import { tsxBinary } from './typescript.mjs';

/** The ports the web bundle carries: the signed-in tests need the platform on these. */
export const FIXED_PORTS = { api: 4310, idp: 4320, content: 4300 };

/**
 * Starts the platform and waits until it says it is running. `ports` names any of api, idp,
 * content and updates; `env` is added to its environment.
 */
export async function startPlatformProcess({ ports = {}, env = {} } = {}) {
  const api = ports.api ?? (await freePort());
  const idp = ports.idp ?? (await freePort());
  const content = ports.content ?? (await freePort());
  const updates = ports.updates ?? (await freePort());
  const child = spawn(tsxBinary, [join(repo, 'tests/platform/src/main.ts')], {
    env: {
      ...process.env,
      // The accounts have answered the tours' first-visit offer unless a test asks otherwise.
      QM_TOUR_OFFER_ANSWERED: '1',
      ...env,
      QM_API_PORT: String(api),
      QM_IDP_PORT: String(idp),
      QM_CONTENT_PORT: String(content),
      QM_UPDATES_PORT: String(updates),
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stderr.on('data', (chunk) => (output += chunk));
  await new Promise((started, failed) => {
    const timer = setTimeout(() => failed(new Error(`the platform did not start:\n${output}`)), 30_000);
    const onExit = (code) => {
      clearTimeout(timer);
      failed(new Error(`the platform exited with ${code}:\n${output}`));
    };
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes('is running')) {
        clearTimeout(timer);
        child.off('exit', onExit);
        started();
      }
    });
    child.once('exit', onExit);
  });
  const admin = (path, init) => fetch(`http://127.0.0.1:${api}/__admin/${path}`, init);
  const adminJson = (path, init) => admin(path, init).then((response) => response.json());
  return {
    ports: { api, idp, content, updates },
    content: `http://localhost:${content}`,
    /** The request log, filtered by `query` (server, method, path, since). */
    requests: async (query = {}) => (await adminJson(`requests?${new URLSearchParams(query)}`)).requests,
    /** A mark for `requests({ since })`: only requests logged after this call are answered. */
    mark: async () => {
      const all = (await adminJson('requests')).requests;
      return all.length === 0 ? -1 : all[all.length - 1].seq;
    },
    clearLog: async () => {
      await admin('requests', { method: 'DELETE' });
    },
    identityFault: async (preset) =>
      adminJson('faults', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ preset }) }),
    clearFaults: () => adminJson('faults', { method: 'DELETE' }),
    /** Offers a release on the update endpoint (see tests/platform/src/updates/server.ts). */
    publishRelease: (release) =>
      adminJson('updates', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(release) }),
    clearReleases: () => adminJson('updates', { method: 'DELETE' }),
    /** Adds a fault rule (see the platform's README). */
    addFault: (rule) => adminJson('faults', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(rule) }),
    /** Puts rows into a user's notification feed as they are, `createdAt` included. */
    notify: (userId, items) =>
      adminJson('notifications', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ userId, items }) }),
    /** The records of a collection as the platform holds them now. */
    records: async (collection) => (await adminJson(`records/${collection}`)).records,
    /** Back to the seeded records; a preset ("epub-books", "selection") adds its records. */
    reset: (preset) =>
      adminJson('reset', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(preset ? { preset } : {}) }),
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      await new Promise((stopped) => child.once('exit', stopped));
    },
  };
}

/** The platform on the fixed ports, optionally with access tokens of `tokenTtlSeconds`. */
export function startFixedPlatform({ tokenTtlSeconds } = {}) {
  const env = tokenTtlSeconds === undefined ? {} : { QM_TOKEN_TTL: String(tokenTtlSeconds) };
  return startPlatformProcess({ ports: FIXED_PORTS, env });
}
