import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import https from 'node:https';
import { after, before, describe, it } from 'node:test';
import { startPlatform, type Platform } from '../src/platform.ts';
import { compareVersions } from '../src/updates/semver.ts';
import { signIn } from './helpers.ts';

let platform: Platform;
let ca: Buffer;

before(async () => {
  platform = await startPlatform();
  ca = readFileSync(platform.updates.keys.tls.ca);
});
after(() => platform.stop());

interface Answer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
}

/** A GET that trusts the platform's test authority and follows no redirect. */
function get(url: string, headers: Record<string, string> = {}): Promise<Answer> {
  return new Promise((resolve, reject) => {
    https
      .get(url, { ca, headers }, (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode ?? 0, headers: res.headers, body: Buffer.concat(chunks) }));
      })
      .on('error', reject);
  });
}
const json = (answer: Answer) => JSON.parse(answer.body.toString('utf8'));
const endpoint = () => `${platform.urls.updates}/api/qm/v14/desktopUpdate?brand=quillmere&target=linux-x86_64&currentVersion=6.1.14`;

describe('the update endpoint', () => {
  it('answers 204 without releases, and the newest release for everyone by semantic-version precedence', async () => {
    platform.reset();
    assert.equal((await get(endpoint())).status, 204);
    for (const version of ['6.1.9', '6.10.0', '6.2.0', '6.2.1']) platform.updates.publish({ version, route: 'packages/signed' });
    const manifest = json(await get(endpoint())) as Record<string, string>;
    assert.equal(manifest.version, '6.10.0');
    assert.equal(manifest.url, `${platform.urls.updates}/packages/signed.tar.gz`);
    assert.equal(manifest.signature, platform.updates.packages().signed.signature);
    assert.match(manifest.pub_date, /^\d{4}-\d\d-\d\dT/);
  });

  it('offers a staged release only with a valid token of its institution, logging whose token without its value', async () => {
    platform.reset();
    platform.updates.publish({ version: '6.2.0', route: 'packages/signed' });
    platform.updates.publish({ version: '6.2.1', route: 'packages/signed', institution: platform.seed.institution.id });
    const tokens = await signIn(platform, platform.seed.accounts[0]);
    const versionFor = async (headers: Record<string, string>) => (json(await get(endpoint(), headers)) as { version: string }).version;
    assert.equal(await versionFor({}), '6.2.0');
    assert.equal(await versionFor({ authorization: 'Bearer not-a-token' }), '6.2.0');
    assert.equal(await versionFor({ authorization: `Bearer ${tokens.access_token}` }), '6.2.1');
    const logged = platform.log.requests({ server: 'updates', path: '/api/qm/v14/desktopUpdate' });
    assert.deepEqual(logged.map((e) => e.auth), [{ sent: false }, { sent: true }, { sent: true, user: platform.seed.accounts[0].id }]);
    assert.ok(!JSON.stringify(logged).includes(tokens.access_token));
    assert.equal(logged[2].query.currentVersion, '6.1.14');
  });

  it('serves packages with and without a length, redirects to another origin and answers a chosen status', async () => {
    const signed = platform.updates.packages().signed.bytes;
    const withLength = await get(`${platform.urls.updates}/packages/signed.tar.gz`);
    assert.equal(withLength.headers['content-length'], String(signed.length));
    assert.deepEqual(withLength.body, signed);
    const chunked = await get(`${platform.urls.updates}/nolength/signed.tar.gz`);
    assert.equal(chunked.headers['content-length'], undefined);
    assert.deepEqual(chunked.body, signed);
    const moved = await get(`${platform.urls.updates}/redirect/signed.tar.gz`);
    assert.equal(moved.status, 302);
    assert.equal(moved.headers.location, `${platform.urls.updates.replace('127.0.0.1', 'localhost')}/packages/signed.tar.gz`);
    assert.equal((await get(`${platform.urls.updates}/status/404.tar.gz`)).status, 404);
    const twenty = await get(`${platform.urls.updates}/packages/twenty.tar.gz`);
    assert.equal(twenty.headers['content-length'], '20971520');
    assert.equal(twenty.body.length, 20971520);
  });

  it('signs every fixture with minisign so that only the bad ones fail verification', async () => {
    const { execFileSync } = await import('node:child_process');
    const { mkdtempSync, writeFileSync, rmSync } = await import('node:fs');
    const dir = mkdtempSync('/tmp/qm-verify-');
    try {
      const verdicts: Record<string, boolean> = {};
      for (const [name, pkg] of Object.entries(platform.updates.packages())) {
        writeFileSync(`${dir}/p`, pkg.bytes);
        writeFileSync(`${dir}/p.minisig`, pkg.signature);
        try {
          execFileSync('minisign', ['-V', '-q', '-p', platform.updates.keys.build.pub, '-m', `${dir}/p`], { stdio: 'ignore' });
          verdicts[name] = true;
        } catch {
          verdicts[name] = false;
        }
      }
      assert.deepEqual(verdicts, {
        signed: true, legacy: true, tampered: false, 'other-key': false, 'two-files': true, symlink: true, 'dot-dot': true, twenty: true,
      });
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('version precedence on the platform', () => {
  it('orders numerically and ranks pre-releases below releases', () => {
    const sorted = ['6.10.0', '6.1.9', '6.2.0-rc.1', '6.2.1', '6.1.14', '6.2.0'].sort(compareVersions);
    assert.deepEqual(sorted, ['6.1.9', '6.1.14', '6.2.0-rc.1', '6.2.0', '6.2.1', '6.10.0']);
  });
});
