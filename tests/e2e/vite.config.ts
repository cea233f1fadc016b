import { defineConfig } from 'vite';
import { fileURLToPath } from 'node:url';

// Serves the harness page that the browser tests drive. The dependencies are scanned from the
// page before the first visit, so the dev server does not reload the page under a running test.
export default defineConfig({
  root: fileURLToPath(new URL('./harness', import.meta.url)),
  logLevel: 'warn',
  optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
  server: { host: '127.0.0.1', strictPort: false },
});
