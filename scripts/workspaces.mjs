// The web packages of the repository, found from the workspace list of the root package.json, so
// that a package added to that list is type-checked and linted without touching the scripts.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..');

/** Each workspace folder (relative to the root, with "/" separators) that holds a package.json, sorted. */
export function workspaceFolders() {
  const { workspaces = [] } = JSON.parse(readFileSync(join(root, 'package.json'), 'utf8'));
  const folders = new Set();
  for (const pattern of workspaces) {
    // The list uses plain folders and one trailing "*" level, as npm's workspaces usually do.
    const expanded = pattern.endsWith('/*')
      ? list(pattern.slice(0, -2)).map((name) => `${pattern.slice(0, -2)}/${name}`)
      : [pattern];
    for (const folder of expanded) if (existsSync(join(root, folder, 'package.json'))) folders.add(folder);
  }
  return [...folders].sort();
}

function list(folder) {
  const path = join(root, folder);
  return existsSync(path)
    ? readdirSync(path, { withFileTypes: true }).filter((entry) => entry.isDirectory()).map((entry) => entry.name)
    : [];
}

/** The workspace folder that holds `file` (absolute or relative to the root), or undefined. */
export function folderOf(file, folders = workspaceFolders()) {
  const relative = file.startsWith(root) ? file.slice(root.length + 1) : file;
  return folders
    .filter((folder) => relative === folder || relative.startsWith(`${folder}/`))
    .sort((a, b) => b.length - a.length)[0];
}
