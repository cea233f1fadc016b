// The memory of a process tree, from /proc: resident and proportional sizes of every process
// under a root, in MiB.
import { readdirSync, readFileSync } from 'node:fs';

/** A process and all its descendants, root first. */
export function processTree(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const ppid = Number(/PPid:\s+(\d+)/.exec(readFileSync(`/proc/${name}/status`, 'utf8'))[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(name)]);
    } catch {
      // The process ended meanwhile.
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) tree.push(...(children.get(tree[i]) ?? []));
  return tree;
}

const kib = (text, key) => Number(new RegExp(`${key}:\\s+(\\d+)`).exec(text)?.[1] ?? 0);

/**
 * Resident and proportional memory of `pids` together, and each one's resident size as
 * "name MiB" in `parts` (`byProcess` sums them by process name). Processes that ended are left out.
 */
export function memoryOf(pids) {
  let rss = 0;
  let pss = 0;
  const parts = [];
  const byProcess = {};
  for (const pid of pids) {
    try {
      const processRss = kib(readFileSync(`/proc/${pid}/status`, 'utf8'), 'VmRSS') / 1024;
      const processPss = kib(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'), 'Pss') / 1024;
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      rss += processRss;
      pss += processPss;
      parts.push(`${name} ${processRss.toFixed(0)}`);
      const same = byProcess[name] ?? { rss: 0, pss: 0 };
      byProcess[name] = { rss: same.rss + processRss, pss: same.pss + processPss };
    } catch {
      // The process ended meanwhile.
    }
  }
  return { rss, pss, processes: parts.length, parts, byProcess };
}

/** Resident and proportional memory of a process and all its descendants. */
export const treeMemory = (root) => memoryOf(processTree(root));
