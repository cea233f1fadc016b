// The local platform on its fixed ports (the web bundle carries them), and a home whose "system
// browser" is the platform's stand-in, which signs the demo student in and hands the OAuth
// redirect to a second launch of the program.

import { spawn } from 'node:child_process';
import { mkdirSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { binary, repo } from './harness.mjs';

const API = 'http://127.0.0.1:4310';

export async function startFixedPlatform() {
  const child = spawn(join(repo, 'node_modules/.bin/tsx'), [join(repo, 'tests/platform/src/main.ts')], {
    env: { ...process.env, QM_API_PORT: '4310', QM_IDP_PORT: '4320', QM_CONTENT_PORT: '4300' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  await new Promise((started, failed) => {
    const timer = setTimeout(() => failed(new Error(`the platform did not start:\n${output}`)), 30_000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes('is running')) {
        clearTimeout(timer);
        started();
      }
    });
    child.stderr.on('data', (chunk) => (output += chunk));
    child.once('exit', (code) => failed(new Error(`the platform exited with ${code}:\n${output}`)));
  });
  return {
    requests: async (query) => (await (await fetch(`${API}/__admin/requests?${new URLSearchParams(query)}`)).json()).requests,
    stop: () =>
      new Promise((stopped) => {
        child.once('exit', stopped);
        child.kill('SIGTERM');
      }),
  };
}

/** Puts the stand-in first on the home's PATH as xdg-open, which the program's URL opener runs. */
export function useSignInStandIn(home) {
  const bin = join(home.root, 'bin');
  mkdirSync(bin);
  symlinkSync(join(repo, 'tests/platform/bin/fake-browser'), join(bin, 'xdg-open'));
  Object.assign(home.env, {
    PATH: `${bin}:${process.env.PATH}`,
    // No login shell to import a PATH from, so the stand-in stays first on it.
    SHELL: join(home.root, 'no-login-shell'),
    QM_BROWSER_LAUNCH: binary,
  });
}
