import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { workerCacheDir } from '../../support/viteCache.ts';

/** Serves the reader's dialogs on a page of their own, on the application store. */
export function dictionaryPageConfig() {
  return {
    configFile: false,
    root: fileURLToPath(new URL('.', import.meta.url)),
    cacheDir: workerCacheDir(fileURLToPath(new URL('.', import.meta.url))),
    logLevel: 'warn',
    plugins: [react(), quillmereBuildValues()],
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
