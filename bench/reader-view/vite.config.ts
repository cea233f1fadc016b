import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '../../libs/common/src/build-values/vitePlugin.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/**
 * Builds the two pages the benchmark opens: the reader opened straight into reader view, and a
 * bare page that asks the renderer for the same pages' text content. One build, so both load the
 * same renderer and worker. Styles are left out: the column's layout does not change the time to
 * its text.
 */
export default defineConfig({
  configFile: false,
  root: here('../..'),
  base: '/',
  logLevel: 'warn',
  mode: 'test',
  plugins: [quillmereBuildValues(), react()],
  css: { postcss: { plugins: [] } },
  build: {
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 8192,
    rolldownOptions: {
      input: { reader: here('./reader/index.html'), pdfjs: here('./pdfjs/index.html') },
    },
  },
});
