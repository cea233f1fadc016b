import { defineConfig } from '@playwright/test';
import { execFileSync } from 'node:child_process';

// The browser comes from the system (Debian's chromium on PATH); none is downloaded.
const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

export default defineConfig({
  testDir: './specs',
  timeout: 60_000,
  workers: 1,
  reporter: [['list'], ['junit', { outputFile: process.env.QM_E2E_JUNIT ?? 'test-results/web-e2e.xml' }]],
  use: {
    headless: true,
    launchOptions: { executablePath: chromium, args: asRoot ? ['--no-sandbox'] : [] },
  },
});
