import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from 'tailwindcss';
import autoprefixer from 'autoprefixer';
import { fileURLToPath } from 'node:url';
import { kitPageStyles } from './styles.ts';
import { workerCacheDir } from '../../support/viteCache.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/**
 * Serves the gallery of both component kits. The styles are built the way the client builds
 * them: the client's Tailwind preset, with the kits' sources and the page listed as content.
 */
export function kitPageConfig() {
  return {
    configFile: false,
    root: here('.'),
    cacheDir: workerCacheDir(here('.')),
    logLevel: 'warn',
    plugins: [react()],
    css: {
      postcss: {
        plugins: [
          tailwindcss(kitPageStyles()),
          autoprefixer(),
        ],
      },
    },
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
