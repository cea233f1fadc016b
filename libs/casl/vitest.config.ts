import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';
import { quillmereBuildValues } from '../common/src/build-values/vitePlugin.ts';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  // The common package reads build values, which this plugin supplies in tests as in builds.
  plugins: [quillmereBuildValues()],
  test: {
    name: 'casl',
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
