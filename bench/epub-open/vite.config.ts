import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '../../libs/common/src/build-values/vitePlugin.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/**
 * Builds the two pages the benchmark opens: the reader's EPUB viewer on its own, and a bare page
 * with the renderer's default rendition. One build, so both load the same renderer.
 */
export default defineConfig({
  configFile: false,
  root: here('../..'),
  base: '/',
  logLevel: 'warn',
  mode: 'test',
  plugins: [quillmereBuildValues(), react()],
  build: {
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 4096,
    rolldownOptions: {
      input: { reader: here('./reader/index.html'), epubjs: here('./epubjs/index.html') },
    },
  },
});
