// The program's local database seen from a test: the offline copy, outbox and replay of the fetch
// wrapper bundled into the program's page (their writes go through the shell's SQL facility into
// the real database file), the file itself, read with the sqlite3 tool once the program is gone,
// and killing the program outright.

import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { programPid } from '../harness.mjs';
import { bundleForPage } from './bundle.mjs';

const entry = `
import {
  installLocalStore, adaptiveFetch, currentLogin, setAccessTokenProvider, setOidcAuthorityUrl,
} from './libs/fetch-wrapper/src/index.ts';

const store = installLocalStore();
let token;
setAccessTokenProvider(async () => token);
const headers = () => ({ Authorization: 'Bearer ' + token, 'Content-Type': 'application/json' });

window.__qmLocal = {
  configure(authority, accessToken) {
    setOidcAuthorityUrl(authority);
    token = accessToken;
  },
  /** A full load through the offline road: when it was answered, and when its saves had landed. */
  async load(url, body) {
    const started = performance.now();
    const response = await store.getAllVessaRequest(url, { method: 'POST', headers: headers(), body: JSON.stringify(body) });
    const answered = performance.now();
    const json = await response.json();
    await store.cache.backgroundSavesSettled();
    const saved = performance.now();
    const counts = Object.fromEntries(Object.entries(json.result ?? {}).map(([k, v]) => [k, Array.isArray(v) ? v.length : null]));
    return { status: response.status, counts, offlineCache: json.offlineCache ?? null, answeredMs: answered - started, savedMs: saved - answered };
  },
  startLoad(url, body) {
    window.__qmLocal.loading = window.__qmLocal.load(url, body);
  },
  async enqueue(changes) {
    for (const change of changes) await store.outbox.enqueuePendingChange(change);
  },
  replay: (limit) => store.replay.processPendingChanges({ fetch: adaptiveFetch, getLogin: currentLogin, limit }),
  startReplay(limit) {
    window.__qmLocal.replaying = window.__qmLocal.replay(limit);
  },
  count: () => store.outbox.countPendingChanges(),
};
`;

export const bundleLocalStore = () => bundleForPage(entry);

/** The program's database file in a test home. */
export const databaseFile = (home) => join(home.env.XDG_CONFIG_HOME, 'com.Quillmere.qm', 'quillmere.sqlite');

/** Runs SQL on a database file with the sqlite3 tool; answers the rows of the last statement. */
export function sqlite(file, sql) {
  const out = execFileSync('sqlite3', ['-json', file, sql], { encoding: 'utf8', maxBuffer: 256 << 20 });
  return out.trim() === '' ? [] : JSON.parse(out);
}

/** Copies the database aside, or back (removing any journal left beside it). */
export function snapshot(file, copy) {
  copyFileSync(file, copy);
}
export function restore(copy, file) {
  rmSync(`${file}-journal`, { force: true });
  copyFileSync(copy, file);
}

/** Ends the program at once with SIGKILL, as a crash or a power cut would; then ends its session. */
export async function killProgram(shell) {
  const pid = programPid(shell);
  if (pid === undefined) throw new Error('the program is not running');
  process.kill(pid, 'SIGKILL');
  for (let i = 0; i < 100 && existsSync(`/proc/${pid}`); i += 1) await new Promise((r) => setTimeout(r, 20));
  await shell.stop();
}

/**
 * Resolves as soon as the file exists (checked on every turn of the event loop), or with false
 * after `timeoutMs`.
 */
export async function whenFileAppears(file, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (existsSync(file)) return true;
    await new Promise((r) => setImmediate(r));
  }
  return false;
}
