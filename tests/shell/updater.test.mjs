// Self-update of an installed copy of the program against the platform's HTTPS update endpoint:
// the offer after 10 seconds, Install now replacing the copy and restarting it in the same process,
// bad packages refused with the copy left as it was, and a root-owned installation updated by an
// unprivileged user through the real pkexec on a system bus this test starts and stops.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chownSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { binary } from './harness.mjs';
import { FIXED_PORTS, startPlatformProcess } from './support/platform.mjs';
import {
  clickButton,
  dialogText,
  makeInstallation,
  processImage,
  sleep,
  startInstalled,
  waitFor,
} from './support/updates.mjs';

// The first check comes 10 s after the start; a start on a busy machine may take as long again.
const OFFER_WAIT = 40_000;
const OFFER = 'Version 6.2.0 is available — you have 6.1.14.';
const UPDATE_PORT = 4330;
const screenshots = process.env.QM_SCREENSHOTS;

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// What the good packages install: the program itself with a trailer, so that the installed file
// differs from the one it replaced and still runs.
function updateProgram(folder) {
  const file = join(folder, 'quillmere-6.2.0');
  writeFileSync(file, Buffer.concat([readFileSync(binary), Buffer.from('\nquillmere test release 6.2.0\n')]));
  return file;
}

async function screenshot(driver, name) {
  if (!screenshots) return;
  for (const width of [800, 1100]) {
    await driver.manage().window().setRect({ width, height: 640 });
    await sleep(400);
    writeFileSync(join(screenshots, `updater-${name}-${width}.png`), Buffer.from(await driver.takeScreenshot(), 'base64'));
  }
}

describe('self-update from the platform', () => {
  let platform;
  let scratch;
  let newProgram;

  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'qm-update-program-'));
    newProgram = updateProgram(scratch);
    platform = await startPlatformProcess({
      ports: { ...FIXED_PORTS, updates: UPDATE_PORT },
      env: { QM_UPDATE_PROGRAM: newProgram },
    });
  });
  after(async () => {
    await platform?.stop();
    rmSync(scratch, { recursive: true, force: true });
  });

  const checksSince = async (mark) =>
    (await platform.requests({ server: 'updates', path: '/api/qm/v14/desktopUpdate', since: mark })).length;

  test('a signed release replaces the installed copy and the same process starts as the new program', async () => {
    await platform.clearReleases();
    await platform.publishRelease({ version: '6.2.0', notes: 'Faster books.\nA clearer update dialog.', route: 'packages/signed' });
    const installation = makeInstallation();
    const shell = await startInstalled(installation);
    try {
      const pid = shell.child.pid;
      const before = installation.inode();
      const started = Date.now();
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), OFFER_WAIT);
      assert.ok(Date.now() - started >= 9_000, 'the first check waits 10 seconds');
      assert.match(await dialogText(shell.driver), /Update available[\s\S]*Faster books\.\nA clearer update dialog\./);
      const checks = await platform.requests({ server: 'updates', path: '/api/qm/v14/desktopUpdate' });
      assert.equal(checks[0].query.currentVersion, '6.1.14');
      assert.match(checks[0].query.target, /^linux-[a-z0-9_]+$/);
      assert.deepEqual(checks[0].auth, { sent: false });
      await screenshot(shell.driver, 'prompt');

      const mark = await platform.mark();
      await clickButton(shell.driver, 'Install now');
      await waitFor('the copy to be replaced', () => installation.inode() !== before, 30_000);
      assert.equal(sha(installation.bytes()), sha(readFileSync(newProgram)));
      assert.equal(statSync(installation.program).mode & 0o777, 0o755);
      assert.deepEqual(readdirSync(installation.app), ['quillmere']);

      // The same process, now running the new file with nothing but its path.
      await waitFor('the new image', () => processImage(pid).exeInode === installation.inode(), 20_000);
      assert.deepEqual(processImage(pid).argv, [installation.program]);
      assert.equal(shell.child.exitCode, null);
      const driver = await shell.reattach();
      await waitFor('the page of the new image', async () => (await driver.executeScript('return document.readyState')) === 'complete');
      await waitFor('the new image to check for updates', async () => (await checksSince(mark)) > 0, 25_000);

      // A second launch hands itself to the restarted program and ends.
      const second = spawnSync(installation.program, [], {
        env: { ...process.env, ...installation.env },
        timeout: 15_000,
        stdio: 'ignore',
      });
      assert.equal(second.status, 0);
      assert.equal(shell.child.exitCode, null);
      assert.equal(processImage(pid).exeInode, installation.inode());
    } finally {
      await shell.stop();
      installation.remove();
    }
  });

  test('tampered and foreign packages are refused with their reason and the copy stays as it was', async () => {
    await platform.clearReleases();
    await platform.publishRelease({ version: '6.2.0', route: 'packages/tampered' });
    const installation = makeInstallation();
    const original = sha(installation.bytes());
    const inode = installation.inode();
    const shell = await startInstalled(installation);
    try {
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), OFFER_WAIT);
      await clickButton(shell.driver, 'Install now');
      await waitFor('the refusal', async () =>
        (await dialogText(shell.driver))?.includes(
          "The update could not be installed: Update install failed: the update's signature does not match its contents",
        ),
      );
      await screenshot(shell.driver, 'error');

      await platform.publishRelease({ version: '6.2.0', route: 'packages/other-key' });
      await clickButton(shell.driver, 'Try again');
      await waitFor('the refusal of the other key', async () =>
        (await dialogText(shell.driver))?.includes('Update install failed: the update was signed with another key'),
      );
      assert.equal(sha(installation.bytes()), original);
      assert.equal(installation.inode(), inode);
      assert.deepEqual(readdirSync(installation.app), ['quillmere']);
      assert.equal(shell.child.exitCode, null);
    } finally {
      await shell.stop();
      installation.remove();
    }
  });

  test('a download shows its bytes as they arrive', async () => {
    await platform.clearReleases();
    await platform.publishRelease({ version: '6.2.0', route: 'slow/twenty' });
    const installation = makeInstallation();
    const shell = await startInstalled(installation);
    try {
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), OFFER_WAIT);
      await clickButton(shell.driver, 'Install now');
      await waitFor('the downloaded bytes', async () => /Downloading… \d+\.\d MB of 20\.0 MB/.test(await dialogText(shell.driver)));
      // No way out while the download runs.
      await shell.driver.executeScript(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));`);
      assert.match(await dialogText(shell.driver), /Downloading…/);
      await screenshot(shell.driver, 'downloading');
    } finally {
      await shell.stop();
      installation.remove();
    }
  });

  // A failure here is hard to read without what the program, the bus and polkitd said.
  async function runWithLogs(installation, state, body) {
    try {
      await body();
    } catch (error) {
      const log = (file) => (existsSync(join(state, file)) ? readFileSync(join(state, file), 'utf8') : '');
      error.message += `\n--- program\n${installation.output()}\n--- polkitd\n${log('polkitd.log')}\n--- dbus\n${log('dbus.log')}`;
      throw error;
    }
  }

  describe('an installation only an administrator may change', () => {
    const NOBODY = 65534;
    const sandbox = join(dirname(fileURLToPath(import.meta.url)), 'support', 'pkexec-sandbox.sh');
    const needs = ['/usr/bin/pkexec', '/usr/lib/polkit-1/polkitd', '/usr/bin/dbus-daemon', '/usr/bin/dbus-send', '/usr/bin/unshare', '/usr/bin/setpriv'];
    const missing = needs.filter((file) => !existsSync(file));
    const skip =
      process.getuid() !== 0
        ? 'needs root to start a system bus and polkitd in a private mount namespace'
        : missing.length > 0 && `needs ${missing.join(', ')}`;

    test('is updated through pkexec once a polkit rule allows the user', { skip }, async () => {
      await platform.clearReleases();
      await platform.publishRelease({ version: '6.2.0', route: 'packages/signed' });
      const installation = makeInstallation();
      const chownTree = (dir) => {
        chownSync(dir, NOBODY, NOBODY);
        for (const entry of readdirSync(dir, { withFileTypes: true })) {
          if (entry.isDirectory()) chownTree(join(dir, entry.name));
          else chownSync(join(dir, entry.name), NOBODY, NOBODY);
        }
      };
      const env = {};
      if (process.env.XAUTHORITY && existsSync(process.env.XAUTHORITY)) {
        env.XAUTHORITY = join(installation.home, '.Xauthority');
        copyFileSync(process.env.XAUTHORITY, env.XAUTHORITY);
      }
      chownTree(installation.home);
      const state = join(installation.root, 'sandbox');
      mkdirSync(join(state, 'rules'), { recursive: true, mode: 0o755 });
      const before = installation.inode();
      const original = sha(installation.bytes());

      const shell = await startInstalled(installation, {
        env,
        wrap: (argv) => [
          '/usr/bin/unshare', '--mount', '--propagation', 'private', sandbox, state, '--',
          '/usr/bin/setpriv', `--reuid=${NOBODY}`, `--regid=${NOBODY}`, '--clear-groups', ...argv,
        ],
      });
      try {
        await runWithLogs(installation, state, async () => {
        const pid = Number(readFileSync(join(state, 'pid'), 'utf8'));
        assert.equal(statSync(`/proc/${pid}`).uid, NOBODY);
        await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), OFFER_WAIT);

        // Without a rule polkit wants an administrator's password and no agent can ask for it.
        await clickButton(shell.driver, 'Install now');
        await waitFor('the administrator explanation', async () =>
          (await dialogText(shell.driver))?.includes(
            'Your computer needs an administrator password to finish this update. Choose Try again and enter it when asked.',
          ),
        );
        assert.equal(sha(installation.bytes()), original);
        assert.deepEqual(readdirSync(installation.app), ['quillmere']);
        await screenshot(shell.driver, 'administrator');

        writeFileSync(
          join(state, 'rules', '10-quillmere-update-test.rules'),
          `polkit.addRule(function (action, subject) {
  if (action.id == "org.freedesktop.policykit.exec" && subject.user == "nobody") return polkit.Result.YES;
});\n`,
        );
        // polkitd reloads its rules when the folder changes.
        await sleep(1500);
        await clickButton(shell.driver, 'Try again');
        await waitFor('the copy to be replaced by root', () => installation.inode() !== before, 30_000);
        const installed = statSync(installation.program);
        assert.equal(installed.uid, 0);
        assert.equal(installed.mode & 0o777, 0o755);
        assert.equal(sha(installation.bytes()), sha(readFileSync(newProgram)));
        assert.deepEqual(readdirSync(installation.app), ['quillmere']);
        await waitFor('the new image', () => processImage(pid).exeInode === installation.inode(), 20_000);
        assert.deepEqual(processImage(pid).argv, [installation.program]);
        assert.equal(statSync(`/proc/${pid}`).uid, NOBODY);
        });
      } finally {
        await shell.stop();
        installation.remove();
      }
    });
  });
});
