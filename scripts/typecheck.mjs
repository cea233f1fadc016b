#!/usr/bin/env node
// Type-checks every web package that has a tsconfig.json (the workspaces of package.json, and the
// page script), several at a time, and prints each package's errors. With a file argument it also
// writes a JUnit report there, one test case per package, so that a type error counts as a failed
// test in `make test`.
//   node scripts/typecheck.mjs [junit-output-file]
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { inParallel, report, writeJunit } from './junit.mjs';
import { root, workspaceFolders } from './workspaces.mjs';

const junitFile = process.argv[2];
const tsc = join(root, 'node_modules', 'typescript', 'bin', 'tsc');
const packages = [...workspaceFolders(), 'vessa/js'].filter((dir) => existsSync(join(root, dir, 'tsconfig.json'))).sort();

function check(dir) {
  const started = Date.now();
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [tsc, '--noEmit', '-p', '.'], { cwd: join(root, dir) });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    child.on('close', (code) =>
      resolve({ name: dir, seconds: (Date.now() - started) / 1000, failure: code === 0 ? undefined : output.trim() || `tsc exited with ${code}` }),
    );
  });
}

const cases = await inParallel(packages, check);
report(cases);
if (junitFile) writeJunit(junitFile, 'typecheck', cases);
const failures = cases.filter((c) => c.failure !== undefined).length;
console.log(`${cases.length - failures} of ${cases.length} packages type-check`);
process.exit(failures ? 1 : 0);
