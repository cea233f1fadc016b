// A 140 MiB clip uploaded by the demo teacher through the reader's Add resource dialog in the real
// program, beside curl sending the same file as the same form to the same endpoint with the same
// token: the time to the platform's answer and the peak memory of each.
//
//   unshare -n bash -c 'ip link set lo up; xvfb-run -a node bench/upload/run.mjs [runs] [MiB]'
//
// The local platform listens on the fixed ports the web bundle carries, so the benchmark runs in
// a network namespace of its own. It needs `make build` first and /usr/bin/time. A program, not
// a test: it prints its measurements and fails only when an upload does not finish.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { closeSync, existsSync, openSync, writeFileSync, writeSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { binary, makeHome, programPid } from '../../tests/shell/harness.mjs';
import { startSignedIn, storedUser } from '../../tests/shell/session-helpers.mjs';
import { centreCell, textLayerOf } from '../../tests/shell/support/pdf-grid.mjs';
import { FIXED_PORTS, startPlatformProcess } from '../../tests/shell/support/platform.mjs';
import { openReader, press, setWindowWidth } from '../../tests/shell/support/reader.mjs';
import { installSignInStandIn } from '../../tests/shell/support/sign-in.mjs';
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';
import { median, ms } from '../support/viewer-pages.mjs';
import { memoryOf, processTree } from '../support/process-memory.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, demoSchool } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const TEACHER = demoSchool('').accounts.find((account) => account.role === 'Teacher');

const runs = Number(process.argv[2] ?? 3);
const sizeMiB = Number(process.argv[3] ?? 140);
if (!Number.isInteger(runs) || runs < 1 || !Number.isInteger(sizeMiB) || sizeMiB < 1 || sizeMiB >= 150) {
  console.error('usage: node bench/upload/run.mjs [runs] [MiB]   (runs at least 1; MiB below the in-app limit of 150)');
  process.exit(2);
}
for (const file of [binary, '/usr/bin/time', '/usr/bin/curl']) {
  if (!existsSync(file)) {
    console.error(`${file} is missing${file === binary ? ': run make build first' : ''}`);
    process.exit(2);
  }
}

const FILE_NAME = 'field-trip.webm';
const UPLOAD_PATH = '/api/qm/v14/upload/book';
const UPLOAD_TIMEOUT_MS = 300_000;
const SETTLE_MS = 3_000;
const SAMPLE_MS = 50;
const sleep = (msToWait) => new Promise((r) => setTimeout(r, msToWait));
const mibText = (value) => `${value.toFixed(0)} MiB`;
const inDialog = (xpath) => By.xpath(`//*[@role="dialog"]${xpath}`);

/** `size` random bytes in a file, written a MiB at a time. */
function writeRandomFile(path, size) {
  const fd = openSync(path, 'w');
  try {
    for (let left = size; left > 0; left -= 1 << 20) writeSync(fd, randomBytes(Math.min(left, 1 << 20)));
  } finally {
    closeSync(fd);
  }
}

/**
 * Samples the memory of `pids` every SAMPLE_MS until stopped; answers the sample with the most
 * resident memory, the one with the most proportional memory, each process's own highest resident
 * size (by name) and how many samples were taken.
 */
function startSampler(pids) {
  let peakRss = memoryOf(pids);
  let peakPss = peakRss;
  const peakByProcess = {};
  let samples = 0;
  const take = () => {
    const now = memoryOf(pids);
    samples += 1;
    if (now.rss > peakRss.rss) peakRss = now;
    if (now.pss > peakPss.pss) peakPss = now;
    for (const [name, { rss }] of Object.entries(now.byProcess)) peakByProcess[name] = Math.max(peakByProcess[name] ?? 0, rss);
  };
  take();
  const timer = setInterval(take, SAMPLE_MS);
  return () => {
    clearInterval(timer);
    return { peakRss, peakPss, peakByProcess, samples };
  };
}

/** The platform's log entry of the one upload after `mark`, once answered. */
async function answeredUpload(platform, mark) {
  const deadline = Date.now() + UPLOAD_TIMEOUT_MS;
  for (;;) {
    const [entry] = (await platform.requests({ since: mark })).filter((e) => e.method === 'POST' && e.path === UPLOAD_PATH);
    if (entry?.answeredAt) return entry;
    if (Date.now() > deadline) throw new Error('the upload was not answered');
    await sleep(SAMPLE_MS);
  }
}

/** Opens page 1 of the demo PDF in the reader and starts drawing, where Add resource is. */
async function startDrawing(driver) {
  await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, 1);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.length > 0, 30_000, 'page 1 did not show its text');
  await driver.wait(async () => (await centreCell(driver)) === 1, 10_000, 'the book is not on page 1');
  // At this width both bars stay out.
  await press(driver, await driver.findElement(By.css('.top-toolbar [role="toolbar"] button[aria-label="Draw"]')));
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length > 0, 10_000, 'the palette did not show');
}

/** The Add resource dialog's Upload tab with `path` chosen and the agreement ticked. */
async function prepareUpload(driver, path) {
  await press(driver, await driver.findElement(By.css('[data-drawing-palette] button[aria-label="Add resource"]')));
  const tab = await driver.wait(async () => (await driver.findElements(inDialog('//*[@role="radio"][normalize-space()="Upload"]')))[0], 10_000, 'no Upload tab');
  await press(driver, tab);
  const field = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"] input[type="file"]')))[0], 10_000, 'no file field');
  // WebKitWebDriver sets a file field from a path typed into it.
  await field.sendKeys(path);
  await press(driver, await driver.findElement(By.css('[role="dialog"] button[role="checkbox"]')));
  return driver.wait(async () => {
    const [button] = await driver.findElements(inDialog('//button[normalize-space()="Upload and add"]'));
    return button && (await button.isEnabled()) ? button : undefined;
  }, 10_000, 'Upload and add is not offered');
}

/** One upload through the dialog: times from the press and the memory of the program's processes. */
async function uploadInProgram(driver, platform, pids, path) {
  const button = await prepareUpload(driver, path);
  await sleep(SETTLE_MS);
  const before = memoryOf(pids);
  const mark = await platform.mark();
  const stop = startSampler(pids);
  const pressedAt = Date.now();
  await driver.executeScript((e) => e.click(), button);
  const entry = await answeredUpload(platform, mark);
  await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, UPLOAD_TIMEOUT_MS, 'the dialog stayed');
  const closedAt = Date.now();
  await sleep(SETTLE_MS);
  const { peakRss, peakPss, peakByProcess, samples } = stop();
  if (entry.status !== 200) throw new Error(`the platform answered the upload with ${entry.status}`);
  return {
    arrived: Date.parse(entry.time) - pressedAt,
    answered: Date.parse(entry.answeredAt) - pressedAt,
    closed: closedAt - pressedAt,
    before,
    peakRss,
    peakPss,
    peakByProcess,
    after: memoryOf(pids),
    samples,
    host: entry.headers.host,
  };
}

/** curl sending the file as the same form with the same token; its time and peak resident memory. */
async function uploadWithCurl(platform, url, headerFile, path) {
  const mark = await platform.mark();
  const started = Date.now();
  const child = spawn(
    '/usr/bin/time',
    ['-f', 'maxrss-kib %M', 'curl', '-sS', '-o', '/dev/null', '-w', '%{http_code}', '-H', `@${headerFile}`, '-F', `file=@${path};type=video/webm;filename=${FILE_NAME}`, url],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => (stdout += d));
  child.stderr.on('data', (d) => (stderr += d));
  const status = await new Promise((resolve) => child.on('close', resolve));
  const ended = Date.now();
  if (status !== 0 || stdout.trim() !== '200') throw new Error(`curl failed (${status}, HTTP ${stdout.trim()}): ${stderr}`);
  const entry = await answeredUpload(platform, mark);
  return {
    arrived: Date.parse(entry.time) - started,
    answered: Date.parse(entry.answeredAt) - started,
    closed: ended - started,
    rss: Number(/maxrss-kib (\d+)/.exec(stderr)[1]) / 1024,
  };
}

/**
 * The page's two steps of the road on their own, in the same page after the uploads: reading the
 * chosen file into one buffer, and handing that buffer to the native side as a request's body
 * (the request is described, never sent, and dropped).
 */
async function pageSteps(driver, url, path) {
  await driver.executeScript(() => {
    const input = Object.assign(document.createElement('input'), { type: 'file', id: 'bench-file' });
    document.body.append(input);
  });
  await driver.findElement(By.id('bench-file')).sendKeys(path);
  const steps = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
    (async (url) => {
      const input = document.getElementById('bench-file');
      let started = performance.now();
      const bytes = new Uint8Array(await new Blob([input.files[0]]).arrayBuffer());
      const read = performance.now() - started;
      started = performance.now();
      const rid = await window.__VESSA__.core.invoke('plugin:http|fetch', { clientConfig: { method: 'POST', url, headers: [] } }, { body: bytes });
      const handOver = performance.now() - started;
      await window.__VESSA__.core.invoke('plugin:http|fetch_cancel', { rid });
      input.remove();
      return { read, handOver };
    })(arguments[0]).then(done, (e) => done({ error: String(e) }));`,
    url,
  );
  if (steps.error) throw new Error(`the page's steps failed: ${steps.error}`);
  return steps;
}

const spread = (values) => `${ms(median(values))} (${ms(Math.min(...values))} – ${ms(Math.max(...values))})`;
const mibSpread = (values) => `${mibText(median(values))} (${mibText(Math.min(...values))} – ${mibText(Math.max(...values))})`;

async function main() {
  const work = await mkdtemp(join(tmpdir(), 'qm-upload-'));
  let platform;
  let shell;
  let home;
  try {
    const size = sizeMiB * 1024 * 1024;
    const path = join(work, FILE_NAME);
    writeRandomFile(path, size);

    platform = await startPlatformProcess({ ports: FIXED_PORTS });
    // The demo teacher's reading state of the demo PDF allows drawing and adding resources.
    await platform.reset('drawing');
    home = installSignInStandIn(makeHome({ captureOutput: true }), { account: TEACHER });
    shell = await startSignedIn(home, platform);
    const { driver } = shell;
    await setWindowWidth(driver, 1100, 800);
    await startDrawing(driver);
    const pids = processTree(programPid(shell));

    const headerFile = join(work, 'authorization');
    writeFileSync(headerFile, `Authorization: Bearer ${(await storedUser(driver)).access_token}\n`, { mode: 0o600 });

    const program = [];
    const curl = [];
    let url;
    for (let run = 0; run < runs; run++) {
      const mine = await uploadInProgram(driver, platform, pids, path);
      program.push(mine);
      const query = new URLSearchParams({ mimeType: 'video/webm', fileExtension: 'webm', qmsResourceType: 'Bookbytes' });
      url = `http://${mine.host}${UPLOAD_PATH}?${query}`;
      const theirs = await uploadWithCurl(platform, url, headerFile, path);
      curl.push(theirs);
      console.log(
        `run ${run + 1}: program ${ms(mine.answered)} to the answer, ${ms(mine.closed)} to the dialog closed, ` +
          `peak +${mibText(mine.peakRss.rss - mine.before.rss)} resident (${mine.samples} samples); ` +
          `curl ${ms(theirs.answered)}, ${mibText(theirs.rss)} resident`,
      );
    }

    console.log(`\n${FILE_NAME}: ${sizeMiB} MiB of random bytes; median (min – max) of ${runs}; times from the press (curl: its start)`);
    const timeRow = (name, list) =>
      console.log(
        `  ${name.padEnd(28)} request in ${spread(list.map((r) => r.arrived)).padEnd(30)} answered ${spread(list.map((r) => r.answered)).padEnd(30)} done ${spread(list.map((r) => r.closed))}`,
      );
    timeRow('program, Add resource', program);
    timeRow('curl -F', curl);
    console.log(`  ratio of the medians to the answer: ${(median(program.map((r) => r.answered)) / median(curl.map((r) => r.answered))).toFixed(2)}`);
    console.log(
      `  transfer and the platform's reading, request in to answered: program ${ms(median(program.map((r) => r.answered - r.arrived)))}, ` +
        `curl ${ms(median(curl.map((r) => r.answered - r.arrived)))}`,
    );

    const steps = await pageSteps(driver, url, path);
    console.log(
      `  the page's steps on their own, once: the file read into one buffer ${ms(steps.read)}, ` +
        `that buffer handed to the native side as a request's body ${ms(steps.handOver)}`,
    );

    console.log('\nmemory of the program\'s processes (resident, proportional)');
    for (const [index, r] of program.entries()) {
      console.log(`  run ${index + 1}`);
      console.log(`    before the press   ${mibText(r.before.rss)} (${mibText(r.before.pss)}): ${r.before.parts.join(', ')}`);
      console.log(`    peak resident      ${mibText(r.peakRss.rss)} (${mibText(r.peakRss.pss)}): ${r.peakRss.parts.join(', ')}`);
      console.log(`    peak proportional  ${mibText(r.peakPss.rss)} (${mibText(r.peakPss.pss)}): ${r.peakPss.parts.join(', ')}`);
      console.log(`    3 s after closing  ${mibText(r.after.rss)} (${mibText(r.after.pss)}): ${r.after.parts.join(', ')}`);
    }
    console.log(
      `  peak over the level before, median: ${mibSpread(program.map((r) => r.peakRss.rss - r.before.rss))} resident, ` +
        `${mibSpread(program.map((r) => r.peakPss.pss - r.before.pss))} proportional, ` +
        `${(median(program.map((r) => r.peakRss.rss - r.before.rss)) / sizeMiB).toFixed(1)}× the file`,
    );
    const names = Object.keys(program[0].peakByProcess);
    console.log(
      `  each process's own peak resident over before (median): ${names
        .map((name) => `${name} +${mibText(median(program.map((r) => (r.peakByProcess[name] ?? 0) - (r.before.byProcess[name]?.rss ?? 0))))}`)
        .join(', ')}`,
    );
    console.log(`  curl, peak resident: ${mibSpread(curl.map((r) => r.rss))}`);
  } finally {
    await shell?.stop();
    home?.remove();
    await platform?.stop();
    await rm(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error instanceof Error ? error.stack : error);
  process.exit(1);
});
