#!/usr/bin/env node
// The linters of `make test`, each reported as JUnit with one test case per package (web packages
// as the workspace list of package.json names them; native code by library folder):
//   node scripts/lint.mjs eslint        [junit-file]  ESLint over the web packages, tests and scripts
//   node scripts/lint.mjs boundaries    [junit-file]  dependency-cruiser: layers, cycles, imports
//   node scripts/lint.mjs knip          [junit-file]  unused files, exports and dependencies
//   node scripts/lint.mjs clang-tidy    [junit-file]  the native code (needs build/compile_commands.json)
//   node scripts/lint.mjs clang-format  [junit-file]  the native code against .clang-format
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join, relative } from 'node:path';
import { inParallel, report, writeJunit } from './junit.mjs';
import { folderOf, root, workspaceFolders } from './workspaces.mjs';

const [suite, junitFile] = process.argv.slice(2);
const bin = (pkg, path) => join(root, 'node_modules', pkg, path);

function run(command, args, options = {}) {
  const started = Date.now();
  return new Promise((resolve) => {
    const child = spawn(command, args, { cwd: root, ...options });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('error', (error) => resolve({ code: -1, stdout, stderr: String(error), seconds: 0 }));
    child.on('close', (code) => resolve({ code, stdout, stderr, seconds: (Date.now() - started) / 1000 }));
  });
}

// What ESLint and the boundaries look at besides the workspaces: the page script and the scripts.
const EXTRA_WEB_FOLDERS = ['vessa/js', 'scripts'];
const webFolders = () => [...workspaceFolders(), ...EXTRA_WEB_FOLDERS.filter((folder) => existsSync(join(root, folder)))];

async function eslint() {
  // One process per package: each then holds only its own package's type information, which keeps
  // memory bounded and lets several packages run at once.
  return inParallel(webFolders(), async (folder) => {
    const result = await run(process.execPath, [bin('eslint', 'bin/eslint.js'), '--max-warnings', '0', '--no-warn-ignored', folder]);
    const output = `${result.stdout}${result.stderr}`.trim();
    return { name: folder, seconds: result.seconds, failure: result.code === 0 ? undefined : output || `eslint exited with ${result.code}` };
  });
}

async function boundaries() {
  const { LAYERS, packageFolders } = await import('../.dependency-cruiser.mjs');
  const folders = webFolders();
  const result = await run(process.execPath, [bin('dependency-cruiser', 'bin/dependency-cruise.mjs'), '--config', '.dependency-cruiser.mjs', '--output-type', 'json', ...folders]);
  let cruise;
  try {
    cruise = JSON.parse(result.stdout);
  } catch {
    return [{ name: 'dependency-cruiser', seconds: result.seconds, failure: `${result.stdout}${result.stderr}`.trim() }];
  }
  const byFolder = new Map(folders.map((folder) => [folder, []]));
  for (const violation of cruise.summary.violations) {
    const folder = folderOf(violation.from, folders) ?? EXTRA_WEB_FOLDERS.find((extra) => violation.from.startsWith(`${extra}/`));
    const cycle = violation.cycle?.length ? `\n    circle: ${violation.cycle.map((step) => step.name ?? step).join(' → ')}` : '';
    const line = `  ${violation.rule.name}: ${violation.from} → ${violation.to}${cycle}\n    ${ruleComment(cruise, violation.rule.name)}`;
    (byFolder.get(folder) ?? byFolder.set(folder ?? '(outside the packages)', []).get(folder ?? '(outside the packages)')).push(line);
  }
  // A web package that no layer names would go unchecked; its case says where to name it.
  const named = packageFolders();
  const layered = new Set(LAYERS.flatMap((layer) => layer.packages));
  for (const [name, folder] of Object.entries(named)) {
    if (!folder.startsWith('tests/') && !layered.has(name)) {
      byFolder.get(folder).push(`  @quillmere/${name} is in no layer: name its layer in LAYERS of .dependency-cruiser.mjs`);
    }
  }
  // Each manifest declares exactly the workspace packages its modules import (knip checks the
  // registry's packages).
  for (const [folder, problems] of manifestProblems(cruise, named)) byFolder.get(folder).push(...problems);
  return [...byFolder].map(([name, lines]) => ({ name, seconds: result.seconds / byFolder.size, failure: lines.length ? lines.join('\n') : undefined }));
}

function manifestProblems(cruise, named) {
  const workspaces = workspaceFolders();
  const nameOf = Object.fromEntries(Object.entries(named).map(([name, folder]) => [folder, `@quillmere/${name}`]));
  const imported = new Map(workspaces.map((folder) => [folder, new Set()]));
  for (const module of cruise.modules) {
    const from = folderOf(module.source, workspaces);
    if (!from) continue;
    for (const dependency of module.dependencies) {
      const to = folderOf(dependency.resolved, workspaces);
      if (to && to !== from && nameOf[to]) imported.get(from).add(nameOf[to]);
    }
  }
  const problems = new Map();
  for (const folder of workspaces) {
    const manifest = JSON.parse(readFileSync(join(root, folder, 'package.json'), 'utf8'));
    const declared = Object.keys({ ...manifest.dependencies, ...manifest.devDependencies, ...manifest.peerDependencies });
    const lines = [
      ...[...imported.get(folder)].filter((name) => !declared.includes(name)).map((name) => `  imports ${name}, which its package.json does not declare`),
      ...declared.filter((name) => name.startsWith('@quillmere/') && !imported.get(folder).has(name)).map((name) => `  declares ${name}, which none of its modules imports`),
    ];
    if (lines.length) problems.set(folder, lines);
  }
  return problems;
}

function ruleComment(cruise, name) {
  return cruise.summary.ruleSetUsed?.forbidden?.find((rule) => rule.name === name)?.comment ?? '';
}

async function knip() {
  const result = await run(process.execPath, [bin('knip', 'bin/knip.js'), '--no-progress', '--reporter', 'json']);
  let issues;
  try {
    issues = JSON.parse(result.stdout).issues;
  } catch {
    return [{ name: 'knip', seconds: result.seconds, failure: `${result.stdout}${result.stderr}`.trim() }];
  }
  const folders = workspaceFolders();
  const byFolder = new Map([['(root)', []], ...folders.map((folder) => [folder, []])]);
  for (const issue of issues) {
    const folder = folderOf(issue.file, folders) ?? '(root)';
    for (const [kind, found] of Object.entries(issue)) {
      const items = Array.isArray(found) ? found : found && typeof found === 'object' ? Object.values(found).flat() : [];
      for (const item of items) {
        if (!item || typeof item !== 'object') continue;
        const where = item.line ? `${issue.file}:${item.line}` : issue.file;
        byFolder.get(folder).push(`  ${kind}: ${item.name ?? ''} (${where})`);
      }
    }
  }
  return [...byFolder].map(([name, lines]) => ({ name, seconds: result.seconds / byFolder.size, failure: lines.length ? lines.join('\n') : undefined }));
}

// The native code, grouped by the library (or test program) that each folder builds: the first
// pattern that matches a folder of the file names its group.
const NATIVE_ROOTS = ['vessa', 'shell', 'bench'];
const NATIVE_GROUPS = [
  /^vessa\/facilities\/[^/]+\//,
  /^vessa\/src\/backends\/[^/]+\//,
  /^vessa\/(src|tests)\/[^/]+\//,
  /^vessa\/[^/]+\//,
  /^shell\/src\/lib\/download\//,
  /^shell\/src\/[^/]+\//,
  /^shell\/src\//,
  /^bench\//,
];

function nativeGroupOf(file) {
  for (const pattern of NATIVE_GROUPS) {
    const match = pattern.exec(file);
    if (match) return match[0].slice(0, -1);
  }
  return file.split('/')[0];
}

function nativeSources() {
  const found = [];
  const walk = (folder) => {
    for (const entry of readdirSync(join(root, folder), { withFileTypes: true })) {
      const path = `${folder}/${entry.name}`;
      if (entry.isDirectory()) {
        if (!['node_modules', 'site', 'fixtures', 'fuzz'].includes(entry.name)) walk(path);
      } else if (/\.(cpp|h)$/.test(entry.name)) {
        found.push(path);
      }
    }
  };
  for (const folder of NATIVE_ROOTS) if (existsSync(join(root, folder))) walk(folder);
  return found.sort();
}

function groupCases(files, problemsOf, seconds) {
  const groups = new Map();
  for (const file of files) {
    const group = nativeGroupOf(file);
    if (!groups.has(group)) groups.set(group, []);
    groups.get(group).push(...problemsOf(file));
  }
  return [...groups].sort(([a], [b]) => a.localeCompare(b)).map(([name, problems]) => ({
    name,
    seconds: seconds / groups.size,
    failure: problems.length ? problems.join('\n') : undefined,
  }));
}

async function clangFormat() {
  const started = Date.now();
  const files = nativeSources();
  const problems = new Map();
  await inParallel(files, async (file) => {
    const result = await run('clang-format', ['--dry-run', '--Werror', '--style=file', file]);
    if (result.code !== 0) {
      const lines = (result.stderr || result.stdout).split('\n').filter((line) => /error:/.test(line)).slice(0, 5);
      problems.set(file, [`  ${file} is not formatted as .clang-format says (clang-format -i ${file}):`, ...lines.map((l) => `    ${l.replace(`${root}/`, '')}`)]);
    }
  }, availableParallelism());
  return groupCases(files, (file) => problems.get(file) ?? [], (Date.now() - started) / 1000);
}

// clang-tidy is slow (each file parses its headers), so a file's findings are kept under a key made
// from the check settings, its compile command and the text of the repository's files it includes;
// a later run reuses them while none of that changed.
async function clangTidy() {
  const started = Date.now();
  const build = join(root, 'build');
  const database = join(build, 'compile_commands.json');
  if (!existsSync(database)) return [{ name: 'clang-tidy', seconds: 0, failure: 'build/compile_commands.json is missing: run make build first' }];
  const commands = JSON.parse(readFileSync(database, 'utf8'))
    .map((entry) => ({ ...entry, relativeFile: relative(root, entry.file) }))
    .filter((entry) => NATIVE_ROOTS.some((folder) => entry.relativeFile.startsWith(`${folder}/`)));
  const includes = await includedFiles(build);
  const config = readFileSync(join(root, '.clang-tidy'), 'utf8');
  const cacheFile = join(build, 'lint-cache', 'clang-tidy.json');
  const cache = existsSync(cacheFile) ? JSON.parse(readFileSync(cacheFile, 'utf8')) : {};
  const nextCache = {};
  const findings = new Map();
  await inParallel(commands, async (entry) => {
    const hash = createHash('sha256').update(config).update(entry.command);
    for (const file of [entry.file, ...(includes.get(entry.file) ?? [])]) {
      if (file.startsWith(`${root}/`) && !file.startsWith(`${build}/`) && existsSync(file)) hash.update(file).update(readFileSync(file));
    }
    const key = hash.digest('hex');
    let output = cache[entry.relativeFile]?.key === key ? cache[entry.relativeFile].output : undefined;
    if (output === undefined) {
      const result = await run('clang-tidy', ['-p', build, '--quiet', entry.file]);
      output = result.code === 0 ? '' : `${result.stdout}`.trim() || result.stderr.trim();
    }
    nextCache[entry.relativeFile] = { key, output };
    for (const block of splitFindings(output)) {
      const file = relative(root, block.file);
      if (!findings.has(file)) findings.set(file, new Map());
      findings.get(file).set(block.head, block.text.replaceAll(`${root}/`, ''));
    }
  }, availableParallelism());
  mkdirSync(join(build, 'lint-cache'), { recursive: true });
  writeFileSync(cacheFile, JSON.stringify(nextCache));
  const files = [...new Set([...commands.map((entry) => entry.relativeFile), ...findings.keys()])].filter((file) => !file.startsWith('build/'));
  return groupCases(files, (file) => [...(findings.get(file)?.values() ?? [])].map((text) => `  ${text.replaceAll('\n', '\n  ')}`), (Date.now() - started) / 1000);
}

// The repository files each object's source includes, from the build's dependency records.
async function includedFiles(build) {
  const result = await run('ninja', ['-C', build, '-t', 'deps']);
  const byObject = new Map();
  let sources;
  for (const line of result.stdout.split('\n')) {
    if (!line.startsWith(' ') && line.includes(': #deps')) {
      sources = [];
      byObject.set(line.slice(0, line.indexOf(':')), sources);
    } else if (sources && line.trim()) {
      sources.push(line.trim());
    }
  }
  // Keyed by the source file, which is each object's first dependency.
  const bySource = new Map();
  for (const deps of byObject.values()) if (deps.length) bySource.set(deps[0], deps.slice(1));
  return bySource;
}

// clang-tidy's output, cut into findings: each starts at a "file:line:col: error:" line and keeps
// its notes and source excerpts. Headers seen from several files give the same finding once.
function splitFindings(output) {
  const blocks = [];
  for (const line of output.split('\n')) {
    const match = /^(\/[^:]+):(\d+):(\d+): (error|warning): /.exec(line);
    if (match) blocks.push({ file: match[1], head: line, text: line });
    else if (blocks.length && !/^\d+ (warnings?|errors?) generated\.?$/.test(line) && !/^Suppressed \d+ warnings/.test(line)) blocks.at(-1).text += `\n${line}`;
  }
  return blocks.filter((block) => /: (error|warning): /.test(block.head));
}

const suites = { eslint, boundaries, knip, 'clang-tidy': clangTidy, 'clang-format': clangFormat };
if (!suites[suite]) {
  console.error(`usage: node scripts/lint.mjs ${Object.keys(suites).join('|')} [junit-file]`);
  process.exit(2);
}
const started = Date.now();
const cases = await suites[suite]();
report(cases);
if (junitFile) writeJunit(junitFile, suite, cases);
const failed = cases.filter((c) => c.failure !== undefined).length;
console.log(`${suite}: ${cases.length - failed} of ${cases.length} clean in ${((Date.now() - started) / 1000).toFixed(0)} s`);
process.exit(failed ? 1 : 0);
