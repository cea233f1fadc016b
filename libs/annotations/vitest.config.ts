import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  test: {
    name: 'annotations',
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
