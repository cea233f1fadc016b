// TypeScript from the tests: tsx runs the platform's entry point as a child process, and its loader
// lets this process import the platform's modules directly.

import { join } from 'node:path';
import { register } from 'tsx/esm/api';
import { repo } from '../harness.mjs';

/** tsx's command, for a TypeScript entry point run as its own process. */
export const tsxBinary = join(repo, 'node_modules/.bin/tsx');

let registered = false;

/** Imports the TypeScript module at `path` (relative to the repository) in this process. */
export async function importTypeScript(path) {
  if (!registered) {
    register();
    registered = true;
  }
  return import(join(repo, path));
}
