import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '../../libs/common/src/build-values/vitePlugin.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/**
 * Builds the two pages the benchmark opens: the reader's PDF viewer (the end-to-end test page,
 * as it is) and a bare page with the renderer's own viewer. One build, so both pages load the
 * same renderer and the same worker file. The root is the repository's, so each page keeps its
 * path in the output folder, which run.mjs gives.
 */
export default defineConfig({
  configFile: false,
  root: here('../..'),
  base: '/',
  logLevel: 'warn',
  // The "test" mode takes the development build values, so the bundle builds without naming a
  // platform; React and the rest are still their production builds.
  mode: 'test',
  plugins: [quillmereBuildValues(), react()],
  build: {
    emptyOutDir: true,
    target: 'es2022',
    // The reader's bundle is one large chunk, as in the client; the warning says nothing here.
    chunkSizeWarningLimit: 4096,
    rolldownOptions: {
      input: { reader: here('../../tests/e2e/pages/pdf/index.html'), pdfjs: here('./pdfjs/index.html') },
    },
  },
});
