import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';

/** Serves the pen layer's test page: two blank pages in a scrolling column, on the application store. */
export function penPageConfig() {
  return {
    configFile: false,
    root: fileURLToPath(new URL('.', import.meta.url)),
    logLevel: 'warn',
    plugins: [react(), quillmereBuildValues()],
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
