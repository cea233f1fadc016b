import { defineConfig } from 'vitest/config';

// Every web package with its own vitest.config.ts is one project of the unit suite.
export default defineConfig({
  test: {
    projects: [
      'vessa/api/vitest.config.ts',
      'libs/*/vitest.config.ts',
      'ui/vitest.config.ts',
      'apps/*/vitest.config.ts',
      'assessment-components/vitest.config.ts',
    ],
  },
});
