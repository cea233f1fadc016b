import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { UpdateKeys } from './keys.ts';
import { tarGz } from './tar.ts';

/** A package the update host serves, with the signature a manifest would carry for it. */
export interface UpdatePackage {
  bytes: Buffer;
  signature: string;
}

export const TWENTY_MIB = 20_971_520;

/**
 * The packages of one run, signed with Debian's minisign: a good one and every way a package
 * can be bad. `program` is what the good package installs.
 */
export function makeUpdateFixtures(keys: UpdateKeys, program: Buffer): Record<string, UpdatePackage> {
  const dir = mkdtempSync(path.join(tmpdir(), 'qm-update-fixtures-'));
  try {
    const sign = (bytes: Buffer, key: string, legacy = false): string => {
      const file = path.join(dir, 'package.tar.gz');
      writeFileSync(file, bytes);
      execFileSync('minisign', ['-S', ...(legacy ? ['-l'] : []), '-s', key, '-m', file, '-t', 'Quillmere test release'], {
        stdio: ['ignore', 'ignore', 'inherit'],
      });
      const signature = readFileSync(`${file}.minisig`, 'utf8');
      rmSync(`${file}.minisig`);
      return signature;
    };
    const signed = (bytes: Buffer, legacy = false): UpdatePackage => ({ bytes, signature: sign(bytes, keys.build.key, legacy) });

    const good = tarGz([{ name: 'quillmere', kind: 'file', data: program }]);
    const tampered = Buffer.from(good);
    tampered[Math.floor(tampered.length / 2)] ^= 0x01;
    // Bytes that do not compress, so that the package is exactly this long on the wire.
    const twenty = Buffer.alloc(TWENTY_MIB);
    for (let i = 0, state = 7; i < twenty.length; i++) {
      state = (state * 1103515245 + 12345) >>> 0;
      twenty[i] = state >>> 24;
    }
    return {
      signed: signed(good),
      legacy: signed(good, true),
      tampered: { bytes: tampered, signature: sign(good, keys.build.key) },
      'other-key': { bytes: good, signature: sign(good, keys.other.key) },
      'two-files': signed(tarGz([{ name: 'quillmere', kind: 'file', data: program }, { name: 'extra', kind: 'file', data: Buffer.from('x') }])),
      symlink: signed(tarGz([{ name: 'quillmere', kind: 'symlink', target: '/bin/sh' }])),
      'dot-dot': signed(tarGz([{ name: '../quillmere', kind: 'file', data: program }])),
      twenty: signed(twenty),
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
