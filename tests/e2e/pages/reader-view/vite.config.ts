import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { workerCacheDir } from '../../support/viteCache.ts';

/**
 * Serves the reader-view test page with the application's styles. Book files come from the
 * local platform's content host through the proxy; the language services are the platform's API,
 * named by the build values (QM_API_ORIGIN when the server starts).
 */
export function readerViewPageConfig(contentOrigin: string) {
  const root = fileURLToPath(new URL('.', import.meta.url));
  return {
    configFile: false,
    root,
    cacheDir: workerCacheDir(root),
    logLevel: 'warn',
    plugins: [react(), quillmereBuildValues()],
    css: { postcss: fileURLToPath(new URL('../../../../apps/reader-wrapper/postcss.config.js', import.meta.url)) },
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0, proxy: { '/books': contentOrigin } },
  } satisfies InlineConfig;
}
