// Shared pieces of the signed-in shell tests: a home whose "system browser" is the platform's
// stand-in and whose program output is captured, a signed-in session, and what the page shows.

import { spawnSync } from 'node:child_process';
import { binary, makeHome, startShell } from './harness.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';

export const AUTHORITY = 'http://127.0.0.1:4320';
export const DESKTOP_CLIENT_ID = 'ARBMMRFPV';
export const STORED_USER_KEY = `oidc.user:${AUTHORITY}:${DESKTOP_CLIENT_ID}`;
export const SEED = {
  english: '65a0000000000000000000c1',
  demoPdf: '65a0000000000000000000d1',
  numberedPdf: '65a0000000000000000000d2',
};

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * A home whose URL opener is the stand-in browser (which signs the demo student in and launches
 * the program with the redirect) and whose program output goes to `output()`.
 */
export function makeSignInHome() {
  return installSignInStandIn(makeHome({ captureOutput: true }));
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
    throw new Error(`${what}: ${error.message}; the page showed ${JSON.stringify(shown)}`, { cause: error });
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
  const result = spawnSync(binary, args, { env: { ...process.env, ...home.env }, timeout: 20_000, encoding: 'utf8' });
  return { status: result.status, output: `${result.stdout ?? ''}${result.stderr ?? ''}` };
}

/** The lines of a program output that would give a secret or a link away, for a readable failure. */
export function leakingLines(output, secrets) {
  return output.split('\n').filter((line) => secrets.some((secret) => secret && line.includes(secret)));
}
