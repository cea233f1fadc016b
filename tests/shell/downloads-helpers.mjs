// The local platform as a child process for the download tests, on ports of its own, so that a
// run does not collide with another suite that holds the usual content port.

import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { repo } from './harness.mjs';

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// Starts the platform and answers {content, stop}; `content` is the content host's origin.
export async function startContentHost() {
  const [apiPort, idpPort, contentPort] = [await freePort(), await freePort(), await freePort()];
  const child = spawn(join(repo, 'node_modules/.bin/tsx'), [join(repo, 'tests/platform/src/main.ts')], {
    env: { ...process.env, QM_API_PORT: String(apiPort), QM_IDP_PORT: String(idpPort), QM_CONTENT_PORT: String(contentPort) },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  await new Promise((resolveStart, reject) => {
    const timer = setTimeout(() => reject(new Error(`the platform did not start:\n${output}`)), 30_000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes('is running')) {
        clearTimeout(timer);
        resolveStart();
      }
    });
    child.stderr.on('data', (chunk) => (output += chunk));
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the platform exited with ${code}:\n${output}`));
    });
  });
  return {
    content: `http://localhost:${contentPort}`,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      await new Promise((r) => child.once('exit', r));
    },
  };
}

export const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The bytes the host serves for `url`, fetched here rather than read from the fixtures, so that
// the comparison is with what went over the wire.
export async function servedBytes(url) {
  const response = await fetch(url);
  if (response.status !== 200) throw new Error(`${url} answered ${response.status}`);
  return Buffer.from(await response.arrayBuffer());
}

export async function eventually(condition, limitMs = 5000) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
}
