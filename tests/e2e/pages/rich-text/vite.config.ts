import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from 'tailwindcss';
import autoprefixer from 'autoprefixer';
import { fileURLToPath } from 'node:url';
import { richTextPageStyles } from './styles.ts';
import { workerCacheDir } from '../../support/viteCache.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** Serves the page of the assessment editors, styled the way the client builds its styles. */
export function richTextPageConfig() {
  return {
    configFile: false,
    root: here('.'),
    cacheDir: workerCacheDir(here('.')),
    logLevel: 'warn',
    plugins: [react()],
    css: { postcss: { plugins: [tailwindcss(richTextPageStyles()), autoprefixer()] } },
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
