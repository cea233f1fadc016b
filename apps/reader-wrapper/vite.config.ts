import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { systemFonts } from './tools/systemFonts.ts';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  base: '/',
  plugins: [quillmereBuildValues(), react(), systemFonts()],
  publicDir: fileURLToPath(new URL('../../assets', import.meta.url)),
  build: {
    outDir: fileURLToPath(new URL('../../dist/apps/reader-wrapper', import.meta.url)),
    emptyOutDir: true,
    sourcemap: true,
    target: 'es2022',
  },
});
