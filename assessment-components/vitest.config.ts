import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  plugins: [react()],
  // Style sheets only matter in the application's build; tests check classes and HTML.
  css: { postcss: { plugins: [] } },
  test: {
    name: 'assessment-components',
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['./src/test/setup.ts'],
    // A file's first editor or form render loads its modules, which takes seconds on a busy machine.
    testTimeout: 15000,
  },
});
