// The local platform as a child process for the download tests, on ports of its own, so that a
// run does not collide with another suite that holds the usual content port.

import { createHash } from 'node:crypto';
import { startPlatformProcess } from './support/platform.mjs';

// Starts the platform and answers {content, stop}; `content` is the content host's origin.
export const startContentHost = () => startPlatformProcess();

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
