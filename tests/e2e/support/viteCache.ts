import { join } from 'node:path';

/**
 * A Vite cache folder of the test worker's own under `root`. Files running side by side may serve
 * the same page, and a server that finds a new dependency while its page runs bundles the
 * dependencies afresh in its cache folder, which would pull the files from under the other one.
 */
export const workerCacheDir = (root: string) => join(root, 'node_modules', `.vite-worker-${process.env.TEST_PARALLEL_INDEX ?? '0'}`);
