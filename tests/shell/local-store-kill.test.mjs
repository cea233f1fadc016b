// The local database survives the program being killed: a 10,000-row save cut at several points
// leaves the table with exactly its old or its new rows, and an outbox replay of 200 changes cut
// while a change is in flight, or after the server made a change whose answer was lost, ends after
// a restart with the platform's records as one uninterrupted run leaves them, only the cut change
// sent twice. The offline copy and the outbox are the fetch wrapper's, bundled into the page.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { makeHome, startShell, inPage, programPid } from './harness.mjs';
import { injectBundle } from './support/bundle.mjs';
import { startPlatform, signIn, student, decodePayload } from './fetch-wrapper-helpers.mjs';
import { bundleLocalStore, databaseFile, killProgram, restore, snapshot, sqlite, whenFileAppears } from './support/local-store.mjs';

const BOOKS = ['65a0000000000000000000d1', '65a0000000000000000000d2', '65a0000000000000000000d3'];
const ROWS = 10_000;

describe('the local database when the program is killed', () => {
  let platform;
  let code;
  let tokens;
  let userId;
  let home;
  // Every program started, so that a failed test leaves none running behind it.
  const started = [];

  before(async () => {
    [code, platform] = await Promise.all([bundleLocalStore(), startPlatform()]);
    tokens = await signIn(platform, student(platform));
    userId = decodePayload(tokens.access_token).sub;
    home = makeHome();
  });
  after(async () => {
    for (const shell of started) {
      if (programPid(shell) !== undefined) await killProgram(shell);
      else await shell.stop();
    }
    home?.remove();
    await platform?.stop();
  });

  /** The program with the bundle in its page, signed in as the student. */
  async function start() {
    const shell = await startShell(home);
    started.push(shell);
    await injectBundle(shell.driver, code);
    await inPage(shell.driver, 'window.__qmLocal.configure(arguments[0], arguments[1]);', platform.urls.authority, tokens.access_token);
    return shell;
  }
  const page = (shell, body, ...args) => inPage(shell.driver, `const local = window.__qmLocal; ${body}`, ...args);

  test('a save cut short by SIGKILL leaves exactly the old rows or the new ones', async (t) => {
    const file = databaseFile(home);
    const table = `annotations_u_${userId}`;
    const loadAll = { upToVersion: '3', annotationOpts: { get: true } };
    const ids = () => sqlite(file, `SELECT id FROM "${table}" ORDER BY id`).map((row) => row.id);

    // The old set: 10,000 notes saved by an uninterrupted load.
    const oldIds = platform.seedAnnotations({ count: ROWS, userId, bookIds: BOOKS }).sort();
    let shell = await start();
    const first = await page(shell, 'return local.load(arguments[0], arguments[1]);', `${platform.urls.api}/api/qm/v14/get/all`, loadAll);
    assert.equal(first.ok?.counts.annotations, ROWS + 1, JSON.stringify(first)); // and the teacher's shared note
    await shell.stop();
    const expectedOld = [...oldIds, '65a0000000000000000000e1'].sort();
    assert.deepEqual(ids(), expectedOld);
    const saved = `${file}.old`;
    snapshot(file, saved);

    // The new set on the platform: a thousand notes gone, a thousand others added.
    const store = platform.store();
    for (const id of oldIds.slice(0, 1000)) store.write('annotations', { ...store.get('annotations', id), deleted: true });
    const added = platform.seedAnnotations({ count: 1000, userId, bookIds: BOOKS, from: ROWS });
    const expectedNew = [...oldIds.slice(1000), ...added, '65a0000000000000000000e1'].sort();

    // Cut points: as the request reaches the platform, and 0, 40 and 150 ms after the save's
    // transaction has begun writing (its journal appears with the first written page).
    const outcomes = [];
    for (const cut of ['request', 0, 40, 150]) {
      restore(saved, file);
      shell = await start();
      const since = platform.log.requests().at(-1)?.seq ?? 0;
      await page(shell, 'local.startLoad(arguments[0], arguments[1]);', `${platform.urls.api}/api/qm/v14/get/all`, loadAll);
      if (cut === 'request') {
        await platform.log.waitFor({ server: 'api', path: '/api/qm/v14/get/all', since }, 20_000);
      } else {
        assert.ok(await whenFileAppears(`${file}-journal`, 30_000), 'the save began writing');
        if (cut > 0) await new Promise((r) => setTimeout(r, cut));
      }
      await killProgram(shell);
      const [{ integrity_check: integrity }] = sqlite(file, 'PRAGMA integrity_check');
      assert.equal(integrity, 'ok', `cut at ${cut}`);
      const now = ids();
      const outcome = JSON.stringify(now) === JSON.stringify(expectedOld) ? 'old' : JSON.stringify(now) === JSON.stringify(expectedNew) ? 'new' : `${now.length} rows`;
      outcomes.push(`${cut}: ${outcome}`);
      assert.ok(outcome === 'old' || outcome === 'new', `cut at ${cut} left ${outcome}`);
    }
    t.diagnostic(`outcomes by cut point: ${outcomes.join(', ')}; the uncut save took ${Math.round(first.ok.savedMs)} ms`);
    // Cut before the save began, the old rows stay; the cuts inside the transaction roll back.
    assert.equal(outcomes[0], 'request: old', outcomes.join(', '));
    assert.equal(outcomes[1], '0: old', outcomes.join(', '));

    // Uninterrupted, the same load leaves the new rows.
    restore(saved, file);
    shell = await start();
    await page(shell, 'return local.load(arguments[0], arguments[1]);', `${platform.urls.api}/api/qm/v14/get/all`, loadAll);
    await shell.stop();
    assert.deepEqual(ids(), expectedNew);
    rmSync(saved, { force: true });
  });

  test('a replay of 200 changes cut twice sends only the cut changes again and ends with every record', async () => {
    platform.reset();
    const file = databaseFile(home);
    sqlite(file, 'DELETE FROM pending_changes');
    const bookmarkId = (n) => `b00000000000000000000${String(n).padStart(3, '0')}`;
    const changes = Array.from({ length: 200 }, (_, n) => ({
      userId,
      url: `${platform.urls.api}/api/v14/add/bookmark`,
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ id: bookmarkId(n), bookId: BOOKS[n % 3], location: String((n % 6) + 1), text: `offline ${n}`, version: '2' }),
      entityType: 'bookmark',
      entityId: bookmarkId(n),
      action: 'add',
    }));
    let shell = await start();
    await page(shell, 'await local.enqueue(arguments[0]);', changes);
    assert.equal((await page(shell, 'return local.count();')).ok, 200);
    const adds = () => platform.log.requests({ server: 'api', method: 'POST', path: '/api/v14/add/bookmark' });

    // The server makes the 60th change, and its answer is lost: the run ends there.
    platform.faults.add({ server: 'api', path: '/api/v14/add/bookmark', bodyIncludes: bookmarkId(60), action: { kind: 'applyThenDrop' }, times: 1 });
    const dropped = (await page(shell, 'return local.replay(500);')).ok;
    assert.deepEqual(dropped, { attempted: 61, synced: 60, failed: 1 });
    await killProgram(shell);

    // Restarted, the run is cut while the 150th change is in flight (made, its answer held back).
    shell = await start();
    const hold = platform.faults.add({ server: 'api', path: '/api/v14/add/bookmark', bodyIncludes: bookmarkId(150), action: { kind: 'applyThenHold', ms: 5000 }, times: 1 });
    await page(shell, 'local.startReplay(500);');
    // The platform logs the request as it arrives and makes the change just after.
    const made = () => adds().some((entry) => entry.faultId === hold) && platform.store().get('bookmarks', bookmarkId(150));
    for (let i = 0; i < 400 && !made(); i += 1) await new Promise((r) => setTimeout(r, 50));
    assert.ok(platform.store().get('bookmarks', bookmarkId(150)), 'the held change was made');
    await killProgram(shell);
    assert.equal(sqlite(file, 'PRAGMA integrity_check')[0].integrity_check, 'ok');

    // Restarted again, the run sends the rest.
    shell = await start();
    const rest = (await page(shell, 'return local.replay(500);')).ok;
    assert.deepEqual(rest, { attempted: 50, synced: 50, failed: 0 });
    assert.equal((await page(shell, 'return local.count();')).ok, 0);

    // The platform holds the 200 bookmarks an uninterrupted run would leave; only the two cut
    // changes were sent twice.
    const kept = platform.store().all('bookmarks').filter((b) => !b.deleted);
    assert.deepEqual(kept.map((b) => b.id).sort(), changes.map((c) => c.entityId).sort());
    assert.ok(kept.every((b) => b.text === `offline ${Number(b.id.slice(-3))}`));
    // Sent: 0 to 60 (the 60th lost), 60 to 150 (the 150th cut), 150 to 199.
    assert.equal(adds().length, 61 + 91 + 50);

    // A second replay sends nothing.
    const before = adds().length;
    assert.deepEqual((await page(shell, 'return local.replay(500);')).ok, { attempted: 0, synced: 0, failed: 0 });
    assert.equal(adds().length, before);
    await shell.stop();
    assert.deepEqual(sqlite(file, "SELECT status, COUNT(*) AS n FROM pending_changes GROUP BY status"), [{ status: 'synced', n: 200 }]);
  });
});
