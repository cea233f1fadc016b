#!/usr/bin/env node
// Type-checks every web package that has a tsconfig.json, several at a time, and prints each
// package's errors. With a file argument it also writes a JUnit report there, one test case per
// package, so that a type error counts as a failed test in `make test`.
//   node scripts/typecheck.mjs [junit-output-file]
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const report = process.argv[2];
const tsc = join(root, 'node_modules', 'typescript', 'bin', 'tsc');

const inFolder = (folder) =>
  existsSync(join(root, folder)) ? readdirSync(join(root, folder)).map((name) => `${folder}/${name}`) : [];
const packages = ['vessa/api', 'ui', 'assessment-components', ...inFolder('libs'), ...inFolder('apps'), 'tests/platform', 'tests/e2e']
  .filter((dir) => existsSync(join(root, dir, 'tsconfig.json')))
  .sort();

function check(dir) {
  const started = Date.now();
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [tsc, '--noEmit', '-p', '.'], { cwd: join(root, dir) });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    child.on('close', (code) => resolve({ dir, ok: code === 0, output: output.trim(), seconds: (Date.now() - started) / 1000 }));
  });
}

async function checkAll() {
  const queue = [...packages];
  const results = [];
  const workers = Array.from({ length: Math.max(1, Math.min(4, availableParallelism() - 1)) }, async () => {
    for (let dir = queue.shift(); dir; dir = queue.shift()) {
      const result = await check(dir);
      console.log(`${result.ok ? 'ok    ' : 'FAILED'} ${dir} (${result.seconds.toFixed(1)} s)`);
      if (!result.ok) console.log(result.output);
      results.push(result);
    }
  });
  await Promise.all(workers);
  return results.sort((a, b) => a.dir.localeCompare(b.dir));
}

const escapeXml = (text) =>
  text.replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c]);

const results = await checkAll();
const failures = results.filter((r) => !r.ok);
if (report) {
  const cases = results.map(
    (r) =>
      `  <testcase classname="typecheck" name="${escapeXml(r.dir)}" time="${r.seconds}">` +
      (r.ok ? '' : `<failure message="type errors">${escapeXml(r.output)}</failure>`) +
      '</testcase>',
  );
  writeFileSync(
    report,
    `<?xml version="1.0" encoding="UTF-8"?>\n<testsuites>\n <testsuite name="typecheck" tests="${results.length}" failures="${failures.length}">\n${cases.join('\n')}\n </testsuite>\n</testsuites>\n`,
  );
}
console.log(`${results.length - failures.length} of ${results.length} packages type-check`);
process.exit(failures.length ? 1 : 0);
