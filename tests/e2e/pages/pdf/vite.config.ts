import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { workerCacheDir } from '../../support/viteCache.ts';

/**
 * Serves the PDF viewer's test page. Book files come from the local platform's content host
 * through the proxy, so the page and its documents share one origin, as in the shell.
 */
export function pdfPageConfig(contentOrigin: string) {
  return {
    configFile: false,
    root: fileURLToPath(new URL('.', import.meta.url)),
    cacheDir: workerCacheDir(fileURLToPath(new URL('.', import.meta.url))),
    logLevel: 'warn',
    plugins: [react(), quillmereBuildValues()],
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0, proxy: { '/books': contentOrigin } },
  } satisfies InlineConfig;
}
