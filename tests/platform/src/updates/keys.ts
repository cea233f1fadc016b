import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../..');

/** Where the update keys and the HTTPS listener's authority live (git-ignored). */
export const UPDATE_KEY_DIR = path.join(repo, 'tests/platform/.updater');

export interface UpdateKeys {
  dir: string;
  /** The pair a development build trusts, and a second one it must refuse. */
  build: { pub: string; key: string };
  other: { pub: string; key: string };
  tls: { ca: string; cert: string; key: string };
}

/** Makes what is missing with scripts/make-update-keys.sh (minisign and openssl) and names the files. */
export function ensureUpdateKeys(dir = UPDATE_KEY_DIR): UpdateKeys {
  const keys: UpdateKeys = {
    dir,
    build: { pub: path.join(dir, 'keys/build.pub'), key: path.join(dir, 'keys/build.key') },
    other: { pub: path.join(dir, 'keys/other.pub'), key: path.join(dir, 'keys/other.key') },
    tls: { ca: path.join(dir, 'tls/ca.pem'), cert: path.join(dir, 'tls/server.pem'), key: path.join(dir, 'tls/server.key') },
  };
  const all = [keys.build.pub, keys.build.key, keys.other.pub, keys.other.key, keys.tls.ca, keys.tls.cert, keys.tls.key];
  if (!all.every((file) => existsSync(file))) execFileSync(path.join(repo, 'scripts/make-update-keys.sh'), [dir], { stdio: 'inherit' });
  return keys;
}
