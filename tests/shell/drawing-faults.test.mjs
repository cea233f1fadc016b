// Drawing saves when things go wrong, in the real program: a save the platform fails shows
// "Not saved" until "Try again" after recovery saves it once; a save whose connection drops is
// kept in the outbox, says "Saved", and reaches the platform after a kill and a restart; a kill
// while the platform holds the answer back leaves the drawing on the platform once or not at
// all, as the page then shows; and a window closed within a second of a stroke still saves it.
//
// One platform for all four, on the fixed ports the web bundle carries; one home, so that each
// restart finds the login, the local copy and the outbox of the program before it.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { makeHome, programPid, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { openReader, setWindowWidth } from './support/reader.mjs';
import { databaseFile, killProgram, sqlite } from './support/local-store.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const PAGE = 1;
const ADD = '/api/v14/add/annotation';

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  await platform.reset('drawing');
  home = installSignInStandIn(makeHome());
  await start();
});
after(async () => {
  if (shell && programPid(shell) !== undefined) await shell.stop();
  home?.remove();
  await platform?.stop();
});

/** Starts the program, opens the demo PDF and takes the pen. */
async function start() {
  shell = await startShell(home);
  const { driver } = shell;
  await setWindowWidth(driver, 1100, 800);
  await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, PAGE);
  await driver.wait(
    () => driver.executeScript((p) => (document.querySelector(`[data-pagenumber="${p}"] .textLayer`)?.textContent ?? '').length > 0, PAGE),
    45_000,
    'the page did not show its text',
  );
  await driver.wait(async () => (await driver.findElements(By.css('button[aria-label="Draw"]'))).length === 1, 20_000, 'Draw is not offered');
  await button('Draw').click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length === 1, 5_000, 'the palette did not open');
  await button('Pen (P)').click();
  await driver.wait(async () => (await driver.findElements(By.css(`[data-pen-page="${PAGE}"]`))).length === 1, 5_000, 'no pen layer');
}

const button = (label) => shell.driver.findElement(By.css(`button[aria-label="${label}"]`));
const saveLine = () => shell.driver.executeScript(() => document.querySelector('[data-save-line]')?.getAttribute('data-save-line') ?? null);
const paths = async () =>
  ((await platform.records('annotations')) ?? []).filter((item) => item.type === 'Path' && item.author === DEMO_STUDENT_ID && !item.deleted);
const pathIds = async () => (await paths()).map((item) => item.id);
const adds = (since) => platform.requests({ server: 'api', method: 'POST', path: ADD, since });
const setSwitches = (switches) =>
  fetch(`http://127.0.0.1:${platform.ports.api}/__admin/switches`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(switches),
  }).then((response) => assert.ok(response.ok, `switches: ${response.status}`));
/** Whether the page's item layer shows the annotation. */
const shown = (id) => shell.driver.executeScript((p, id) => !!document.querySelector(`[data-item-layer="${p}"] [data-annotation-id="${id}"]`), PAGE, id);

async function waitFor(check, why, timeout = 10_000) {
  let last;
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if ((last = await check()) === true) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${why} (last: ${JSON.stringify(last)})`);
}

/** A short mouse stroke across the page at `fy` (a fraction of its height). */
async function stroke(fy) {
  const { driver } = shell;
  const box = await driver.executeScript((p) => {
    const r = document.querySelector(`[data-pagenumber="${p}"]`).getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  }, PAGE);
  const at = (fx) => ({ x: Math.round(box.x + fx * box.width), y: Math.round(box.y + fy * box.height), origin: 'viewport' });
  let actions = driver.actions().move(at(0.25)).press();
  for (let step = 1; step <= 10; step++) actions = actions.move({ ...at(0.25 + step * 0.04), duration: 15 });
  await actions.release().perform();
}

/** Whether the process is gone (or only waits for its parent to collect it). */
function ended(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) === 'Z';
  } catch {
    return true;
  }
}

/** The annotations the outbox still has to send. */
const outboxAdds = () =>
  sqlite(databaseFile(home), "SELECT entityId, status FROM pending_changes WHERE entityType = 'annotation' AND action = 'add' AND status != 'synced'");

test('a save the platform fails says "Not saved"; after recovery "Try again" saves it once', async () => {
  const before = await pathIds();
  const since = await platform.mark();
  await platform.addFault({ server: 'api', method: 'POST', path: ADD, action: { kind: 'status', status: 503 } });
  await stroke(0.2);
  await waitFor(async () => (await saveLine()) === 'Not saved', 'the palette does not say Not saved');
  assert.equal(await shell.driver.executeScript(() => document.querySelector('[data-save-line] button')?.textContent), 'Try again');
  assert.deepEqual(await pathIds(), before);

  // The platform recovers; "Try again" sends at once, without waiting for the next retry.
  await platform.clearFaults();
  await shell.driver.findElement(By.css('[data-save-line] button')).click();
  await waitFor(async () => (await saveLine()) === 'Saved', 'the palette does not say Saved', 1_500);
  const made = (await pathIds()).filter((id) => !before.includes(id));
  assert.equal(made.length, 1, `drawings made: ${made}`);
  // The retry that was waiting was dropped: nothing more is sent.
  await new Promise((r) => setTimeout(r, 3_000));
  assert.deepEqual((await adds(since)).map((entry) => entry.status), [503, 200]);
});

test('a save whose connection drops says "Saved" from the outbox, and reaches the platform after a kill and a restart', async () => {
  // As the real platform does, an add of an id it already holds would be refused.
  await setSwitches({ refuseHeldAdds: true });
  const before = await pathIds();
  await platform.addFault({ server: 'api', method: 'POST', path: ADD, action: { kind: 'drop' } });
  await stroke(0.35);
  await waitFor(async () => (await saveLine()) === 'Saved' && (await outboxAdds()).length === 1, 'the dropped save is not in the outbox as Saved', 15_000);
  const [{ entityId: id }] = await outboxAdds();
  assert.deepEqual(await pathIds(), before, 'the platform got the drawing');

  await killProgram(shell);
  await platform.clearFaults();
  await start();
  await waitFor(async () => (await pathIds()).filter((known) => known === id).length === 1, 'the drawing did not reach the platform', 30_000);
  await waitFor(() => shown(id), 'the drawing is not on the page');
  assert.deepEqual(await outboxAdds(), []);
  assert.equal((await paths()).length, before.length + 1);
});

test('a kill while the platform holds the answer back leaves the drawing on it once or not at all, as the page shows', async (t) => {
  await setSwitches({ refuseHeldAdds: true });
  const before = await pathIds();
  const since = await platform.mark();
  await platform.addFault({ server: 'api', method: 'POST', path: ADD, action: { kind: 'applyThenHold', ms: 60_000 }, times: 1 });
  await stroke(0.5);
  await waitFor(async () => (await adds(since)).length === 1, 'the save was not sent');
  await killProgram(shell);
  await start();

  // Give a replay of the outbox its chance to send the drawing again.
  await new Promise((r) => setTimeout(r, 3_000));
  const made = (await pathIds()).filter((id) => !before.includes(id));
  assert.ok(made.length <= 1, `the drawing is on the platform ${made.length} times`);
  t.diagnostic(made.length === 1 ? 'the platform kept the drawing it made before the kill' : 'the drawing was lost with the kill');
  if (made.length === 1) await waitFor(() => shown(made[0]), 'the platform has the drawing but the page does not show it');
  const onPage = await shell.driver.executeScript(
    (p, known) => [...document.querySelectorAll(`[data-item-layer="${p}"] [data-annotation-id]`)].map((e) => e.getAttribute('data-annotation-id')).filter((id) => !known.includes(id)),
    PAGE,
    before,
  );
  assert.deepEqual(onPage, made, 'the page shows what the platform does not have');
});

test('a window closed within a second of a stroke still saves it', async () => {
  const before = await pathIds();
  await stroke(0.65);
  // Well inside the second the save waits before it is sent.
  await new Promise((r) => setTimeout(r, 200));
  assert.equal(await saveLine(), 'Saving…');
  assert.deepEqual(await pathIds(), before, 'the save went out before the window closed');
  const since = await platform.mark();
  const pid = programPid(shell);
  const closed = Date.now();
  // The driver may not answer once the program is gone; the wait below decides.
  await Promise.race([shell.driver.close().catch(() => {}), new Promise((r) => setTimeout(r, 5_000))]);
  await waitFor(() => ended(pid), 'the program did not end after its window closed', 10_000);
  const took = Date.now() - closed;
  const made = (await pathIds()).filter((id) => !before.includes(id));
  assert.equal(made.length, 1, `the platform has ${made.length} new drawings; the program ended ${took} ms after the close; requests: ${JSON.stringify((await platform.requests({ since })).map((r) => `${r.method} ${r.path} ${r.status}`))}`);
  await shell.stop();
});
