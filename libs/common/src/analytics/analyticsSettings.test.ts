import { describe, expect, it } from 'vitest';
import { analyticsSwitches, projectNumberOfDsn } from './analyticsSwitches';
import { TRACE_PROPAGATION_TARGETS } from './tracePropagationTargets';

const DSN = 'https://0123456789abcdef0123456789abcdef@errors.example.test/42';

describe('analyticsSwitches', () => {
  it.each([
    ['key, no switches', { NO_ANALYTICS: false, NO_ERROR_REPORTING: false, ERROR_REPORTING_DSN: DSN }, 'k', true, true],
    ['no key', { NO_ANALYTICS: false, NO_ERROR_REPORTING: false, ERROR_REPORTING_DSN: DSN }, '', false, false],
    ['analytics off', { NO_ANALYTICS: true, NO_ERROR_REPORTING: false, ERROR_REPORTING_DSN: DSN }, 'k', false, false],
    ['error reporting off', { NO_ANALYTICS: false, NO_ERROR_REPORTING: true, ERROR_REPORTING_DSN: DSN }, 'k', true, false],
    ['no project address', { NO_ANALYTICS: false, NO_ERROR_REPORTING: false, ERROR_REPORTING_DSN: '' }, 'k', true, false],
  ])('%s', (_name, values, key, analytics, errorReporting) => {
    expect(analyticsSwitches(values, key)).toEqual({ analytics, errorReporting });
  });

  it('reads the project number from the address', () => {
    expect(projectNumberOfDsn(DSN)).toBe(42);
    expect(projectNumberOfDsn('not a url')).toBeUndefined();
  });
});

describe('trace headers', () => {
  it.each([
    ['https://api.quillmere.com/api/v14/get/all', true],
    ['https://qms.quillmere-test.com/qms/x', true],
    ['https://app.quillmere.com', true],
    ['http://api.quillmere.com/api', false],
    ['https://api.quillmere.com.evil.test/', false],
    ['https://accounts.quillmere.com/token', false],
  ])('%s gets them: %s', (url, expected) => {
    expect(TRACE_PROPAGATION_TARGETS.some((target) => target.test(url))).toBe(expected);
  });
});
