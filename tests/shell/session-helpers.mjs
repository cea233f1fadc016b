// Shared pieces of the signed-in shell tests: the local platform on the fixed ports that the web
// bundle carries, a home whose "system browser" is the platform's stand-in, a signed-in session,
// and the program's own standard output and error.
//
// The harness's WebKitWebDriver starts the program with its output thrown away. So the program is
// started through a small wrapper (named by QM_BINARY, the harness's own setting) that appends the
// program's standard output and error to the file that the session's environment names. This
// module must set QM_BINARY before the harness reads it, hence the dynamic import below.

import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const repoRoot = resolve(here, '..', '..');

/** The program itself, not the wrapper: second launches are started from the tests directly. */
export const realBinary = resolve(process.env.QM_BINARY ?? join(repoRoot, 'build', 'shell', 'quillmere'));

const wrapperDir = mkdtempSync(join(tmpdir(), 'qm-shell-output-'));
const wrapper = join(wrapperDir, 'quillmere');
writeFileSync(
  wrapper,
  `#!/bin/sh
if [ -n "$QM_E2E_OUTPUT" ]; then exec "${realBinary}" "$@" >>"$QM_E2E_OUTPUT" 2>&1; fi
exec "${realBinary}" "$@"
`,
);
chmodSync(wrapper, 0o755);
process.env.QM_BINARY = wrapper;
process.once('exit', () => rmSync(wrapperDir, { recursive: true, force: true }));

const harness = await import('./harness.mjs');
export const { inPage, makeHome, repo, startShell } = harness;

export const API = 'http://127.0.0.1:4310';
export const AUTHORITY = 'http://127.0.0.1:4320';
export const DESKTOP_CLIENT_ID = 'ARBMMRFPV';
export const STORED_USER_KEY = `oidc.user:${AUTHORITY}:${DESKTOP_CLIENT_ID}`;
export const SEED = {
  english: '65a0000000000000000000c1',
  demoPdf: '65a0000000000000000000d1',
  numberedPdf: '65a0000000000000000000d2',
};

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The local platform, optionally with short access tokens, and its admin calls. */
export async function startPlatform({ tokenTtlSeconds } = {}) {
  const env = { ...process.env, QM_API_PORT: '4310', QM_IDP_PORT: '4320', QM_CONTENT_PORT: '4300' };
  if (tokenTtlSeconds !== undefined) env.QM_TOKEN_TTL = String(tokenTtlSeconds);
  const child = spawn(join(repoRoot, 'node_modules/.bin/tsx'), [join(repoRoot, 'tests/platform/src/main.ts')], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  await new Promise((resolveStart, reject) => {
    const timer = setTimeout(() => reject(new Error(`the platform did not start:\n${output}`)), 30_000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes('is running')) {
        clearTimeout(timer);
        resolveStart();
      }
    });
    child.stderr.on('data', (chunk) => (output += chunk));
    child.once('exit', (code) => reject(new Error(`the platform exited with ${code}:\n${output}`)));
  });
  const admin = (path, init) => fetch(`${API}/__admin/${path}`, init).then((response) => response.json());
  return {
    requests: async (query = {}) => (await admin(`requests?${new URLSearchParams(query)}`)).requests,
    /** A mark for `requests({ since })`: only requests logged after this call are answered. */
    mark: async () => {
      const all = (await admin('requests')).requests;
      return all.length === 0 ? -1 : all[all.length - 1].seq;
    },
    identityFault: async (preset) =>
      admin('faults', { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ preset }) }),
    clearFaults: () => admin('faults', { method: 'DELETE' }),
    stop: () =>
      new Promise((resolveStop) => {
        child.removeAllListeners('exit');
        child.once('exit', resolveStop);
        child.kill('SIGTERM');
      }),
  };
}

/**
 * A home whose URL opener is the stand-in browser (which signs the demo student in and launches
 * the program with the redirect) and whose program output goes to `output()`.
 */
export function makeSignInHome() {
  const home = makeHome();
  const bin = join(home.root, 'bin');
  mkdirSync(bin);
  symlinkSync(join(repoRoot, 'tests/platform/bin/fake-browser'), join(bin, 'xdg-open'));
  const outputFile = join(home.root, 'program-output.log');
  Object.assign(home.env, {
    PATH: `${bin}:${process.env.PATH}`,
    // No login shell to import a PATH from, so the stand-in stays first on it.
    SHELL: join(home.root, 'no-login-shell'),
    QM_BROWSER_LAUNCH: wrapper,
    QM_E2E_OUTPUT: outputFile,
  });
  home.output = () => (existsSync(outputFile) ? readFileSync(outputFile, 'utf8') : '');
  return home;
}

/** Whether the application frame shows (a signed-in screen) rather than a sign-in screen. */
export async function signedInScreen(driver) {
  return driver.executeScript(
    "return document.querySelector('.qm-app') !== null && document.querySelector('.qm-auth-screen') === null",
  );
}

/** The router's address: path and query. */
export async function address(driver) {
  return driver.executeScript('return location.pathname + location.search');
}

/** Waits for `check` to answer true, saying what the page showed if it never does. */
export async function waitUntil(driver, check, timeoutMs, what) {
  try {
    await driver.wait(check, timeoutMs);
  } catch (error) {
    const shown = await driver.executeScript('return location.pathname + " | " + document.body.innerText').catch(() => '?');
    throw new Error(`${what}: ${error.message}; the page showed ${JSON.stringify(shown)}`);
  }
}

/** Starts the program in `home` and waits until the stand-in's sign-in has landed on the frame. */
export async function startSignedIn(home, platform) {
  const shell = await startShell(home);
  try {
    await waitUntil(shell.driver, () => signedInScreen(shell.driver), 45_000, 'the sign-in did not land').catch(async (error) => {
      const idp = (await platform.requests({ server: 'idp' })).map((entry) => `${entry.method} ${entry.path} ${entry.status}`);
      throw new Error(`${error.message}; provider requests: ${idp.join(', ')}`);
    });
    // The callback came through a second launch: its routing lines prove that the program's
    // output is being captured, so that checks of what it printed are not vacuous.
    if (!home.output().includes('Detected OAuth callback')) throw new Error(`the program's output was not captured:\n${home.output()}`);
  } catch (error) {
    await shell.stop();
    throw error;
  }
  return shell;
}

/** The stored session of the web view, as the sign-in code keeps it in local storage. */
export async function storedUser(driver) {
  const text = await driver.executeScript('return localStorage.getItem(arguments[0])', STORED_USER_KEY);
  return text === null ? null : JSON.parse(text);
}

/** A second launch of the real program with `args`; answers its exit status and output. */
export function secondLaunch(home, args) {
  const result = spawnSync(realBinary, args, { env: { ...process.env, ...home.env }, timeout: 20_000, encoding: 'utf8' });
  return { status: result.status, output: `${result.stdout ?? ''}${result.stderr ?? ''}` };
}

/** The lines of a program output that would give a secret or a link away, for a readable failure. */
export function leakingLines(output, secrets) {
  return output.split('\n').filter((line) => secrets.some((secret) => secret && line.includes(secret)));
}
