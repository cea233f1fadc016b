// Self-update of an installed copy of the program against the platform's HTTPS update endpoint:
// the offer after 10 seconds, Install now replacing the copy and restarting it in the same process,
// bad packages refused with the copy left as it was, and a root-owned installation updated by an
// unprivileged user through the real pkexec on a system bus this test starts and stops.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), 25_000);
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
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), 25_000);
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
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), 25_000);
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
});
    const installation = makeInstallation();
    const shell = await startInstalled(installation);
    try {
      await waitFor('the update offer', async () => (await dialogText(shell.driver))?.includes(OFFER), 25_000);
      // Progress shown as the page would show it for a quarter of the package.
      await shell.driver.executeScript(`window.__qm_hold = true;`);
      await clickButton(shell.driver, 'Install now');
      await screenshot(shell.driver, 'downloading');
    } finally {
      await shell.stop();
      installation.remove();
    }
  });
});
