import type { BuildValues } from '../build-values/buildValueTypes';

export interface AnalyticsSwitches {
  analytics: boolean;
  errorReporting: boolean;
}

/**
 * Analytics runs only with a key and without the build's off switch; error
 * reporting rides on analytics (the two are linked by person) and also needs
 * its own project address and no off switch of its own.
 */
export function analyticsSwitches(
  values: Pick<BuildValues, 'NO_ANALYTICS' | 'NO_ERROR_REPORTING' | 'ERROR_REPORTING_DSN'>,
  apiKey: string | undefined,
): AnalyticsSwitches {
  const analytics = !values.NO_ANALYTICS && Boolean(apiKey);
  return { analytics, errorReporting: analytics && !values.NO_ERROR_REPORTING && Boolean(values.ERROR_REPORTING_DSN) };
}

/** The project number at the end of an error-reporting address, such as 42 in "https://key@host/42". */
export function projectNumberOfDsn(dsn: string): number | undefined {
  try {
    const last = new URL(dsn).pathname.split('/').filter(Boolean).pop();
    const number = Number(last);
    return Number.isInteger(number) && number > 0 ? number : undefined;
  } catch {
    return undefined;
  }
}
