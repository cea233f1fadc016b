import { defineConfig, type UserConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '../../libs/common/src/build-values/vitePlugin.ts';

interface PagesOptions {
  /** The largest chunk before Vite warns; the reader's bundle is one large chunk, as in the client. */
  chunkSizeWarningLimit?: number;
  /** Whether the pages' styles go through PostCSS (Tailwind); left out where layout does not change what is timed. */
  styles?: boolean;
}

/**
 * The production build of a benchmark's pages: the reader's page and its peer in one build, so
 * both load the same renderer and worker. The root is the repository's, so each page keeps its
 * path in the output folder, which the runner gives.
 */
export function benchPagesConfig(input: Record<string, string>, { chunkSizeWarningLimit = 4096, styles = true }: PagesOptions = {}): UserConfig {
  return defineConfig({
    configFile: false,
    root: fileURLToPath(new URL('../..', import.meta.url)),
    base: '/',
    logLevel: 'warn',
    // The "test" mode takes the development build values, so the bundle builds without naming a
    // platform; React and the rest are still their production builds.
    mode: 'test',
    plugins: [quillmereBuildValues(), react()],
    ...(styles ? {} : { css: { postcss: { plugins: [] } } }),
    build: {
      emptyOutDir: true,
      target: 'es2022',
      chunkSizeWarningLimit,
      rolldownOptions: { input },
    },
  });
}
