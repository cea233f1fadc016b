// @vitest-environment node
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { afterAll, describe, expect, it } from 'vitest';
import { buildValues } from './buildValues';
import { BuildValueError, DEVELOPMENT_BUILD_VALUES, resolveBuildValues } from './resolveBuildValues';

const PRODUCTION_ENV = { QM_API_ORIGIN: 'https://api.example.test/', QM_AUTHORITY: 'https://accounts.example.test' };

describe('resolveBuildValues', () => {
  it('points development at the local platform on loopback', () => {
    const values = resolveBuildValues({}, 'development');
    expect(values).toMatchObject(DEVELOPMENT_BUILD_VALUES);
    expect(values.USE_ABSOLUTE_PATH).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
    expect(values.ANALYTICS_KEY).toBe('');
  });

  it('reads overrides, trims trailing slashes from origins and parses switches', () => {
    const values = resolveBuildValues(
      { ...PRODUCTION_ENV, QM_TEZRA_APP: 'TRUE', QM_NO_ANALYTICS: '0', QM_SUBDOMAIN: 'northfield' },
      'production',
    );
    expect(values).toMatchObject({
      USE_ABSOLUTE_PATH: 'https://api.example.test',
      TEZRA_APP: true,
      NO_ANALYTICS: false,
      SUBDOMAIN: 'northfield',
      CONTENT_APP_HOST: '',
    });
  });

  it('marks development and test builds as such from the mode alone', () => {
    expect(resolveBuildValues({}, 'development').DEVELOPMENT_BUILD).toBe(true);
    expect(resolveBuildValues({}, 'test').DEVELOPMENT_BUILD).toBe(true);
    expect(resolveBuildValues({ ...PRODUCTION_ENV, QM_DEVELOPMENT_BUILD: '1', QM_APP_ENV: 'development' }, 'production').DEVELOPMENT_BUILD).toBe(false);
  });

  it.each([
    ['no API origin', { QM_AUTHORITY: 'https://a.test' }, /QM_API_ORIGIN must be set/],
    ['a blank authority', { QM_API_ORIGIN: 'https://a.test', QM_AUTHORITY: '  ' }, /QM_AUTHORITY must be set/],
    ['a non-http origin', { ...PRODUCTION_ENV, QM_CONTENT_HOST: 'javascript:alert(1)' }, /QM_CONTENT_HOST must be an http/],
    ['credentials in an origin', { ...PRODUCTION_ENV, QM_AUTHORITY: 'https://u:p@a.test' }, /QM_AUTHORITY must be an http/],
  ])('refuses a production build with %s', (_name, env, message) => {
    expect(() => resolveBuildValues(env, 'production')).toThrowError(BuildValueError);
    expect(() => resolveBuildValues(env, 'production')).toThrowError(message);
  });
});

describe('the build plugin', () => {
  const fixture = fileURLToPath(new URL('./fixture', import.meta.url));
  const outDir = mkdtempSync(join(tmpdir(), 'qm-build-values-'));
  afterAll(() => rmSync(outDir, { recursive: true, force: true }));

  const runBuild = (env: Record<string, string>) => {
    const saved = { ...process.env };
    delete process.env.QM_API_ORIGIN;
    delete process.env.QM_AUTHORITY;
    Object.assign(process.env, env);
    return build({
      root: fixture,
      configFile: join(fixture, 'vite.config.ts'),
      mode: 'production',
      build: { outDir, emptyOutDir: true },
    }).finally(() => {
      process.env = saved;
    });
  };

  it('stops a production build without an API origin or authority', async () => {
    await expect(runBuild({})).rejects.toThrow(/QM_API_ORIGIN must be set.*QM_AUTHORITY must be set/);
  });

  it('fixes the configured values into a bundle of the whole package, logos included', async () => {
    await runBuild(PRODUCTION_ENV);
    const script = readdirSync(join(outDir, 'assets')).find((name) => name.endsWith('.js'))!;
    const text = readFileSync(join(outDir, 'assets', script), 'utf8');
    expect(text).toContain('https://api.example.test');
    expect(text).not.toContain('127.0.0.1:4310');
    // Small images are inlined; larger ones would be emitted beside the script.
    expect(text).toMatch(/data:image\/svg\+xml[^"']*Quillmere|quillmere-logo[\w-]*\.svg/);
  }, 60000);
});

it('the test bundle carries the development values', () => {
  expect(buildValues.ACCOUNTS_AUTHORITY).toBe(DEVELOPMENT_BUILD_VALUES.ACCOUNTS_AUTHORITY);
  expect(Object.isFrozen(buildValues)).toBe(true);
});
