import type { BuildValues } from '../build-values/buildValueTypes';
import { resolveBuildValues } from '../build-values/resolveBuildValues';

/**
 * Build values that a test file can change, handed to the code under test with
 * `vi.mock('../build-values/buildValues', () => import('../testing/testBuildValues'))`.
 */
export const buildValues: BuildValues = {
  ...resolveBuildValues({}, 'test'),
  COMMIT_SHA: 'abc1234',
  COMMIT_DATE: '2024-05-01T10:00:00Z',
};
