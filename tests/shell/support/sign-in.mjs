// A home whose "system browser" is the platform's stand-in, which signs the demo student in and
// hands the OAuth redirect to a second launch of the program.

import { join } from 'node:path';
import { binary, repo, installSystemBrowser } from '../harness.mjs';

/**
 * Makes the stand-in the home's xdg-open, which the program's URL opener runs; every address is
 * recorded first (`home.openedUrls()`). Addresses matching `keep` (a shell case pattern) are
 * only recorded. The stand-in signs in `account` ({email, password}), the demo student unless told.
 */
export function installSignInStandIn(home, { keep, account } = {}) {
  installSystemBrowser(home, { forward: join(repo, 'tests/platform/bin/fake-browser'), keep });
  Object.assign(home.env, {
    QM_BROWSER_LAUNCH: binary,
    ...(account && { QM_BROWSER_USER: account.email, QM_BROWSER_PASSWORD: account.password }),
  });
  return home;
}
