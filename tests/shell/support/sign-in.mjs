// A home whose "system browser" is the platform's stand-in, which signs the demo student in and
// hands the OAuth redirect to a second launch of the program.

import { mkdirSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { binary, repo } from '../harness.mjs';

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
  return home;
}
