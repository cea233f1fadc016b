import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { workerCacheDir } from '../../support/viteCache.ts';

/** Serves the pen layer's test page: two blank pages in a scrolling column, on the application store, with the application's styles. */
export function penPageConfig() {
  const root = fileURLToPath(new URL('.', import.meta.url));
  return {
    configFile: false,
    root,
    cacheDir: workerCacheDir(root),
    logLevel: 'warn',
    plugins: [react(), quillmereBuildValues()],
    css: { postcss: fileURLToPath(new URL('../../../../apps/reader-wrapper/postcss.config.js', import.meta.url)) },
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
