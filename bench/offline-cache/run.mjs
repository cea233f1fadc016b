// The offline copy of 10,000 notes in the real program, beside the sqlite3 tool as the floor:
// - a full load of the notes saved into the copy (from its answer to the save landed), beside
//   the same rows bulk-inserted into the same table layout by sqlite3 in one transaction;
// - the offline answer of the notes load from the copy, beside `sqlite3 -json` reading the
//   table, and beside the online answer of the same load.
//
//   node bench/offline-cache/run.mjs [runs]     (under xvfb-run -a without a display)
//
// A program, not a test: it prints its measurements. Run it inside its own network namespace
// when other programs may hold the platform's ports (it picks free ones itself).
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { inPage, makeHome, startShell } from '../../tests/shell/harness.mjs';
import { injectBundle } from '../../tests/shell/support/bundle.mjs';
import { bundleLocalStore, databaseFile, sqlite } from '../../tests/shell/support/local-store.mjs';
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';

const ROWS = 10_000;
const BOOKS = ['65a0000000000000000000d1', '65a0000000000000000000d2', '65a0000000000000000000d3'];
const runs = Number(process.argv[2] ?? 5);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/offline-cache/run.mjs [runs]   (runs: a whole number, at least 1)');
  process.exit(2);
}

const { startPlatform } = await importTypeScript('tests/platform/src/platform.ts');
const { signIn, student, decodePayload } = await importTypeScript('tests/platform/test/helpers.ts');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const timed = (work) => {
  const started = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - started) / 1e6;
};
const quote = (text) => `'${text.replaceAll("'", "''")}'`;

const [code, platform] = await Promise.all([bundleLocalStore(), startPlatform()]);
const home = makeHome();
let shell;
try {
  const tokens = await signIn(platform, student(platform));
  const userId = decodePayload(tokens.access_token).sub;
  platform.seedAnnotations({ count: ROWS, userId, bookIds: BOOKS });
  const url = `${platform.urls.api}/api/qm/v14/get/all`;
  const notesLoad = { upToVersion: '3', annotationOpts: { get: true } };

  shell = await startShell(home);
  await injectBundle(shell.driver, code);
  const page = (body, ...args) => inPage(shell.driver, `const local = window.__qmLocal; ${body}`, ...args);
  await page('local.configure(arguments[0], arguments[1]);', platform.urls.authority, tokens.access_token);

  const online = [];
  for (let run = 0; run <= runs; run += 1) {
    const result = (await page('return local.load(arguments[0], arguments[1]);', url, notesLoad)).ok;
    if (result.counts.annotations < ROWS) throw new Error(`the load brought ${result.counts.annotations} notes`);
    if (run > 0) online.push(result); // the first run warms the page and the platform up
  }

  const file = databaseFile(home);
  const table = `annotations_u_${userId}`;
  const rows = sqlite(file, `SELECT id, data FROM "${table}"`);
  const bytes = rows.reduce((sum, row) => sum + row.data.length, 0);

  platform.faults.add({ server: 'api', path: '*', action: { kind: 'drop' } });
  platform.faults.add({ server: 'idp', path: '*', action: { kind: 'drop' } });
  const offline = [];
  for (let run = 0; run <= runs; run += 1) {
    const result = (await page('return local.load(arguments[0], arguments[1]);', url, notesLoad)).ok;
    if (!result.offlineCache || result.counts.annotations < ROWS) throw new Error(`the copy answered ${JSON.stringify(result)}`);
    if (run > 0) offline.push(result.answeredMs);
  }
  await shell.stop();
  shell = undefined;

  // The floor: the same rows into the same layout by sqlite3, in one transaction, 200 rows a statement.
  const script = join(home.root, 'insert.sql');
  const lines = ['BEGIN;', 'CREATE TABLE notes (id TEXT PRIMARY KEY, data TEXT);'];
  for (let start = 0; start < rows.length; start += 200) {
    const batch = rows.slice(start, start + 200).map((row) => `(${quote(row.id)}, ${quote(row.data)})`);
    lines.push(`INSERT OR REPLACE INTO notes (id, data) VALUES ${batch.join(', ')};`);
  }
  lines.push('COMMIT;');
  writeFileSync(script, lines.join('\n'));
  const floorInsert = [];
  const floorRead = [];
  for (let run = 0; run < runs; run += 1) {
    const fresh = join(home.root, `floor-${run}.sqlite`);
    floorInsert.push(timed(() => execFileSync('sqlite3', [fresh, `.read ${script}`])));
    floorRead.push(timed(() => execFileSync('sqlite3', ['-json', file, `SELECT id, data FROM "${table}"`], { maxBuffer: 64 << 20 })));
  }

  const ms = (value) => `${value.toFixed(0).padStart(6)} ms`;
  console.log(`${rows.length} notes, ${(bytes / rows.length).toFixed(0)} bytes each on average (${(bytes / 1048576).toFixed(1)} MiB), median of ${runs} runs`);
  console.log('');
  console.log('Saving a full load into the copy');
  console.log(`  the program, answer to save landed        ${ms(median(online.map((r) => r.savedMs)))}`);
  console.log(`  sqlite3, bulk insert in one transaction   ${ms(median(floorInsert))}`);
  console.log('');
  console.log('Answering the notes load');
  console.log(`  the program, offline from the copy        ${ms(median(offline))}`);
  console.log(`  sqlite3 -json reading the table           ${ms(median(floorRead))}`);
  console.log(`  the program, online from the platform     ${ms(median(online.map((r) => r.answeredMs)))}`);
} finally {
  await shell?.stop();
  home.remove();
  await platform.stop();
}
