import { existsSync } from 'node:fs';
import { defineConfig } from 'vitest/config';

// Every web package with its own vitest.config.ts is one project of the unit suite. Packages
// with no tests yet have no config, so the fixed entries are filtered to the ones that exist.
const fixed = ['vessa/api', 'ui', 'assessment-components'].map((dir) => `${dir}/vitest.config.ts`);

export default defineConfig({
  test: {
    projects: [...fixed.filter((file) => existsSync(file)), 'libs/*/vitest.config.ts', 'apps/*/vitest.config.ts'],
  },
});
