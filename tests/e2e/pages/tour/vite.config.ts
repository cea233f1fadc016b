import type { InlineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from 'tailwindcss';
import autoprefixer from 'autoprefixer';
import { fileURLToPath } from 'node:url';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';
import { workerCacheDir } from '../../support/viteCache.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** Serves a page with real layout for the tour engine: targets on every side and one that moves. */
export function tourPageConfig() {
  return {
    configFile: false,
    root: here('.'),
    cacheDir: workerCacheDir(here('.')),
    logLevel: 'warn',
    plugins: [react()],
    css: {
      postcss: {
        plugins: [
          tailwindcss({ presets: [quillmerePreset], content: [here('./*.{html,tsx}'), here('../../../../ui/src/**/*.{ts,tsx}'), here('../../../../libs/tour/src/**/*.{ts,tsx}')] }),
          autoprefixer(),
        ],
      },
    },
    optimizeDeps: { entries: ['index.html'], holdUntilCrawlEnd: true },
    server: { host: '127.0.0.1', port: 0 },
  } satisfies InlineConfig;
}
