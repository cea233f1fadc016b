import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from 'tailwindcss';
import autoprefixer from 'autoprefixer';
import { fileURLToPath } from 'node:url';
import { richNotePageStyles } from './styles.ts';
import { workerCacheDir } from '../../support/viteCache.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** Serves the rich note's form page, styled the way the client builds its styles. */
export function richNotePageConfig() {
  return {
    configFile: false,
    root: here('.'),
    cacheDir: workerCacheDir(here('.')),
    logLevel: 'warn',
    plugins: [react()],
    css: { postcss: { plugins: [tailwindcss(richNotePageStyles()), autoprefixer()] } },
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
