// Drives the real program through WebKit's WebDriver: each session gets a fresh HOME and XDG
// folders (or the folders of an earlier session, to test what survives a restart), its own
// WebKitWebDriver on a free loopback port, and is torn down completely afterwards.
//
// WebKitWebDriver starts the program with its own standard output and error, so a home made with
// `captureOutput` has WebKitWebDriver's (and so the program's) output appended to a file in it.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync, existsSync, openSync, closeSync, readFileSync, readdirSync, writeFileSync, chmodSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from 'selenium-webdriver';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const binary = resolve(process.env.QM_BINARY ?? join(repo, 'build', 'shell', 'quillmere'));
const webdriverBinary = process.env.QM_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

/** A loopback TCP port that nothing listens on at the moment. */
export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

async function waitForServer(url, deadline) {
  while (Date.now() < deadline) {
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`WebKitWebDriver did not answer at ${url}`);
}

// A folder tree that plays the user's home for one or more sessions. With `captureOutput`, the
// program's standard output and error of every session in it go to `outputFile`, read by `output()`.
//
// The system browser of every home is a recording script first on PATH as xdg-open, so that no
// test ever opens the real one (on a desktop that would open tabs; as root the browser fails and
// leaves its profile behind): it writes every address it is given to a log that `openedUrls()`
// reads. No login shell is imported, so the PATH stays as given.
export function makeHome({ captureOutput = false } = {}) {
  const root = mkdtempSync(join(tmpdir(), 'qm-shell-e2e-'));
  for (const dir of ['data', 'config', 'cache', 'runtime', 'Downloads', 'bin']) mkdirSync(join(root, dir), { mode: 0o700 });
  const outputFile = captureOutput ? join(root, 'program-output.log') : undefined;
  const openedLog = join(root, 'opened-urls.log');
  const home = {
    root,
    outputFile,
    openedLog,
    output: () => (outputFile !== undefined && existsSync(outputFile) ? readFileSync(outputFile, 'utf8') : ''),
    openedUrls: () => (existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : []),
    env: {
      HOME: root,
      XDG_DATA_HOME: join(root, 'data'),
      XDG_CONFIG_HOME: join(root, 'config'),
      XDG_CACHE_HOME: join(root, 'cache'),
      XDG_RUNTIME_DIR: join(root, 'runtime'),
      MESA_SHADER_CACHE_DISABLE: 'true',
      PATH: `${join(root, 'bin')}:${process.env.PATH}`,
      SHELL: join(root, 'no-login-shell'),
    },
    remove() {
      rmSync(root, { recursive: true, force: true });
    },
  };
  installSystemBrowser(home);
  return home;
}

/**
 * Makes the home's xdg-open record each address and then hand it to `forward` (a program that
 * stands in for the browser), unless the address matches `keep`, a shell case pattern of
 * addresses that are only recorded. Without `forward` every address is only recorded.
 */
export function installSystemBrowser(home, { forward, keep } = {}) {
  const opener = join(home.root, 'bin', 'xdg-open');
  const quote = (text) => `'${text.replace(/'/g, "'\\''")}'`;
  const lines = ['#!/bin/sh', `printf '%s\\n' "$1" >> ${quote(home.openedLog)}`];
  if (keep) lines.push(`case "$1" in ${keep}) exit 0 ;; esac`);
  lines.push(forward ? `exec ${quote(forward)} "$@"` : 'exit 0');
  writeFileSync(opener, `${lines.join('\n')}\n`);
  chmodSync(opener, 0o755);
  return home;
}

// Starts WebKitWebDriver and a session whose browser is the program. Returns {driver, stop}.
export async function startShell(home) {
  if (!existsSync(binary)) throw new Error(`the program is not built: ${binary} (set QM_BINARY)`);
  const port = await freePort();
  // The test displays have no graphics driver, only Mesa's software one, under which the web
  // view's GPU painting threads crash now and then (a segfault in swrast_dri.so); Skia's CPU
  // painting draws the same pictures without them.
  const env = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1', ...process.env, ...home.env };
  // The program inherits WebKitWebDriver's output; without a file its standard output is dropped.
  const outputFd = home.outputFile === undefined ? undefined : openSync(home.outputFile, 'a');
  let server;
  try {
    server = spawn(webdriverBinary, [`--port=${port}`, '--host=127.0.0.1'], {
      env,
      stdio: outputFd === undefined ? ['ignore', 'ignore', 'pipe'] : ['ignore', outputFd, outputFd],
    });
  } finally {
    if (outputFd !== undefined) closeSync(outputFd);
  }
  let log = '';
  server.stderr?.on('data', (chunk) => {
    log += chunk;
  });
  const url = `http://127.0.0.1:${port}`;
  let driver;
  const stop = async () => {
    try {
      await driver?.quit();
    } catch {
      // The program may already have ended.
    }
    if (server.exitCode === null) {
      server.kill('SIGTERM');
      await new Promise((r) => {
        const timer = setTimeout(() => {
          server.kill('SIGKILL');
          r();
        }, 3000);
        server.once('exit', () => {
          clearTimeout(timer);
          r();
        });
      });
    }
  };
  try {
    await waitForServer(url, Date.now() + 10_000);
    driver = await new Builder()
      .usingServer(url)
      .withCapabilities({
        // The name the program reports to automation: its product name.
        browserName: 'Quillmere',
        'webkitgtk:browserOptions': { binary, args: [] },
      })
      .build();
    await driver.manage().setTimeouts({ script: 20_000 });
  } catch (error) {
    await stop();
    throw new Error(`${error.message}\n${log}${home.output?.() ?? ''}`, { cause: error });
  }
  return { driver, stop, driverPid: server.pid };
}

// The processes whose parent is `parent`, each as {pid, name}.
export function childProcesses(parent) {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // "pid (comm) state ppid …": the name may hold spaces, so read after its closing parenthesis.
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === parent) children.push({ pid: Number(entry), name });
    } catch {
      // The process ended while the folder was read.
    }
  }
  return children;
}

// The process id of the program that a session's WebKitWebDriver started (its child named after
// the program), or undefined while there is none.
export function programPid(shell) {
  return childProcesses(shell.driverPid).find((child) => child.name === 'quillmere')?.pid;
}

// Runs `body` in the page as an async function and returns its result; a rejection comes back as
// {error: text} so that tests can compare rejection texts.
export async function inPage(driver, body, ...args) {
  const script = `const done = arguments[arguments.length - 1];
    (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
      .then((ok) => done({ ok: ok === undefined ? null : ok }),
            (e) => done({ error: typeof e === 'string' ? e : String(e) }));`;
  return driver.executeAsyncScript(script, ...args);
}

export async function waitForPage(driver) {
  await driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete', 20_000);
}
