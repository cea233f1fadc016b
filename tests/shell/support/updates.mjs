// The program as an installed copy that updates itself: started directly (not by WebKitWebDriver,
// which would end it when the process image is replaced), with its inspector server open, and a
// WebKitWebDriver that attaches to it. Every helper has a bounded wait and every start a stop.

import { spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, mkdirSync, openSync, closeSync, readFileSync, rmSync, statSync, chmodSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Builder } from 'selenium-webdriver';
import { binary, freePort } from '../harness.mjs';

const webdriverBinary = process.env.QM_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Polls `probe` until it gives a truthy value or `ms` pass; the failure names `what`. */
export async function waitFor(what, probe, ms = 20_000) {
  const deadline = Date.now() + ms;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(100);
  }
  throw new Error(`timed out after ${ms} ms waiting for ${what}${last instanceof Error ? `: ${last.message}` : ''}`);
}

const portOpen = (port) =>
  new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => (socket.destroy(), resolve(true)));
    socket.once('error', () => resolve(false));
  });

/**
 * A folder with an installed copy of the program in `app/` and a home for it. With `owner`, the
 * home belongs to that uid (the program's user) while the folder and the copy stay root's.
 */
export function makeInstallation({ owner } = {}) {
  const root = mkdtempSync(join(tmpdir(), 'qm-update-e2e-'));
  chmodSync(root, 0o755);
  const app = join(root, 'app');
  mkdirSync(app, { mode: 0o755 });
  const program = join(app, 'quillmere');
  copyFileSync(binary, program);
  chmodSync(program, 0o755);
  const home = join(root, 'home');
  for (const dir of ['', 'data', 'config', 'cache', 'runtime']) mkdirSync(join(home, dir), { mode: 0o700 });
  const env = {
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_RUNTIME_DIR: join(home, 'runtime'),
    MESA_SHADER_CACHE_DISABLE: 'true',
  };
  return {
    root,
    app,
    program,
    home,
    env,
    outputFile: join(root, 'program-output.log'),
    output() {
      try {
        return readFileSync(this.outputFile, 'utf8');
      } catch {
        return '';
      }
    },
    inode: () => statSync(program).ino,
    bytes: () => readFileSync(program),
    remove: () => rmSync(root, { recursive: true, force: true }),
    owner,
  };
}

/** The command line and executable of a running process, from /proc. */
export function processImage(pid) {
  const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter((part) => part !== '');
  const exe = statSync(`/proc/${pid}/exe`);
  return { argv: cmdline, exeInode: exe.ino };
}

/**
 * Starts the installed copy with its inspector server on a free port, then a WebKitWebDriver
 * session attached to it. `wrap` turns the program's command line into the one to run (to start
 * it as another user, say). Returns {driver, pid, stop, reattach}.
 */
export async function startInstalled(installation, { wrap = (argv) => argv, env = {} } = {}) {
  const inspector = await freePort();
  const out = openSync(installation.outputFile, 'a');
  const argv = wrap([installation.program]);
  const child = spawn(argv[0], argv.slice(1), {
    env: { ...process.env, ...installation.env, ...env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` },
    stdio: ['ignore', out, out],
    detached: true,
  });
  closeSync(out);
  let driverProcess;
  let driver;
  const attach = async () => {
    await waitFor('the program to open its inspector server', () => portOpen(inspector), 30_000);
    const port = await freePort();
    driverProcess = spawn(webdriverBinary, [`--port=${port}`, '--host=127.0.0.1', `--target=127.0.0.1:${inspector}`], {
      stdio: ['ignore', 'ignore', 'ignore'],
    });
    const url = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver', async () => (await fetch(`${url}/status`)).ok, 10_000);
    driver = await new Builder().usingServer(url).withCapabilities({ browserName: 'Quillmere' }).build();
    await driver.manage().setTimeouts({ script: 20_000 });
    return driver;
  };
  const detach = async () => {
    try {
      await Promise.race([driver?.quit(), sleep(3000)]);
    } catch {
      // The program may have replaced itself under the session.
    }
    driver = undefined;
    if (driverProcess && driverProcess.exitCode === null) {
      driverProcess.kill('SIGKILL');
      await new Promise((r) => driverProcess.once('exit', r));
    }
    driverProcess = undefined;
  };
  const stop = async () => {
    await detach();
    // The whole group: the program and, under a wrapper, the wrapper and whatever it started.
    for (const signal of ['SIGTERM', 'SIGKILL']) {
      if (child.exitCode !== null || child.signalCode !== null) break;
      try {
        process.kill(-child.pid, signal);
      } catch {
        break;
      }
      await Promise.race([new Promise((r) => child.once('exit', r)), sleep(5000)]);
    }
  };
  try {
    await attach();
  } catch (error) {
    await stop();
    throw new Error(`${error.message}\n${installation.output()}`, { cause: error });
  }
  return {
    get driver() {
      return driver;
    },
    child,
    stop,
    /** A fresh session on the program as it runs now (after a restart, the new image). */
    reattach: async () => {
      await detach();
      return attach();
    },
  };
}

/** Clicks the dialog's button with this text once it is there. */
export async function clickButton(driver, text) {
  await waitFor(`the button "${text}"`, () =>
    driver.executeScript(
      `const b = [...document.querySelectorAll('[role=dialog] button')].find((e) => e.textContent.trim() === arguments[0]);
       if (!b) return false; b.click(); return true;`,
      text,
    ),
  );
}

/** The update dialog's text, or null while there is none. */
export const dialogText = (driver) =>
  driver.executeScript(`const d = document.querySelector('[role=dialog]'); return d ? d.innerText : null;`);
