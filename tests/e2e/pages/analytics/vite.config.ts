import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { BUILD_VALUES_GLOBAL, resolveBuildValues } from '@quillmere/common/vite-plugin';
import { workerCacheDir } from '../../support/viteCache.ts';

/**
 * The analytics page's build values, as the globals a build defines: both services point at
 * `serviceOrigin` (a loopback stand-in). The analytics key is not a build value here: the page
 * takes it from its address, so one build shows the page both with and without a key.
 */
export function analyticsPageDefine(serviceOrigin: string): Record<string, string> {
  const values = resolveBuildValues(
    {
      QM_ANALYTICS_HOST: serviceOrigin,
      QM_ERROR_REPORTING_DSN: `http://${'a'.repeat(32)}@${new URL(serviceOrigin).host}/42`,
      QM_COMMIT_SHA: 'abc1234',
      QM_COMMIT_DATE: '2024-05-01T10:00:00Z',
    },
    'test',
  );
  return { [BUILD_VALUES_GLOBAL]: JSON.stringify(values) };
}

/** Serves the analytics page with the build values of `analyticsPageDefine`. */
export function analyticsPageConfig(serviceOrigin: string) {
  return {
    configFile: false,
    root: fileURLToPath(new URL('.', import.meta.url)),
    cacheDir: workerCacheDir(fileURLToPath(new URL('.', import.meta.url))),
    logLevel: 'warn',
    plugins: [react()],
    define: analyticsPageDefine(serviceOrigin),
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
