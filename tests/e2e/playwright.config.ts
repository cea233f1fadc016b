import { defineConfig } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { availableParallelism } from 'node:os';

// The browser comes from the system (Debian's chromium on PATH); none is downloaded.
const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

export default defineConfig({
  testDir: './specs',
  timeout: 60_000,
  // Each file starts its own platform and app server on ports of its own, so files run side by
  // side; a worker for every four cores keeps each page's timing close to an idle machine's.
  workers: Number(process.env.QM_E2E_WORKERS) || Math.max(1, Math.min(4, Math.floor(availableParallelism() / 4))),
  reporter: [['list'], ['junit', { outputFile: process.env.QM_E2E_JUNIT ?? 'test-results/web-e2e.xml' }]],
  use: {
    headless: true,
    launchOptions: { executablePath: chromium, args: asRoot ? ['--no-sandbox'] : [] },
  },
});
