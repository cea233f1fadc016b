import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from './src/build-values/vitePlugin.ts';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  plugins: [quillmereBuildValues()],
  test: {
    name: 'common',
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    // The analytics and error-reporting tests wait for real requests on loopback.
    testTimeout: 15000,
  },
});
