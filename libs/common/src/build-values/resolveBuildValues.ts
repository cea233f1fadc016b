import type { BuildMode, BuildValues, ConfiguredBuildValue } from './buildValueTypes';

/**
 * Environment variables read at build time, one per value. Development values
 * default to the local platform on loopback, so `npm run dev` and the tests
 * work without any setting.
 */
export const BUILD_VALUE_ENV_NAMES: Readonly<Record<ConfiguredBuildValue, string>> = {
  USE_ABSOLUTE_PATH: 'QM_API_ORIGIN',
  ACCOUNTS_AUTHORITY: 'QM_AUTHORITY',
  CONTENT_APP_HOST: 'QM_CONTENT_HOST',
  WEBAPP_ORIGIN: 'QM_WEBAPP_ORIGIN',
  TEZRA_APP: 'QM_TEZRA_APP',
  SUBDOMAIN: 'QM_SUBDOMAIN',
  APP_ENV: 'QM_APP_ENV',
  NO_ANALYTICS: 'QM_NO_ANALYTICS',
  NO_ERROR_REPORTING: 'QM_NO_ERROR_REPORTING',
  ANALYTICS_KEY: 'QM_ANALYTICS_KEY',
  ANALYTICS_HOST: 'QM_ANALYTICS_HOST',
  ERROR_REPORTING_DSN: 'QM_ERROR_REPORTING_DSN',
  ERROR_REPORTING_ORG: 'QM_ERROR_REPORTING_ORG',
  COMMIT_SHA: 'QM_COMMIT_SHA',
  COMMIT_DATE: 'QM_COMMIT_DATE',
  TERMS_OF_USE_URL: 'QM_TERMS_OF_USE_URL',
  FEEDBACK_ORIGIN: 'QM_FEEDBACK_ORIGIN',
};

/** The analytics service's default cloud endpoint. */
export const DEFAULT_ANALYTICS_HOST = 'https://us.i.posthog.com';

/**
 * The local platform's fixed ports (tests/platform/run-dev.sh), used when
 * nothing else is configured outside production. The content host is named
 * "localhost" because the shell's file cache recognises local files only
 * under that name.
 */
export const DEVELOPMENT_BUILD_VALUES: Readonly<Partial<BuildValues>> = {
  USE_ABSOLUTE_PATH: 'http://127.0.0.1:4310',
  ACCOUNTS_AUTHORITY: 'http://127.0.0.1:4320',
  CONTENT_APP_HOST: 'http://localhost:4300',
  WEBAPP_ORIGIN: 'http://localhost:4200',
  APP_ENV: 'development',
};

const COMMON_DEFAULTS: BuildValues = {
  USE_ABSOLUTE_PATH: '',
  ACCOUNTS_AUTHORITY: '',
  CONTENT_APP_HOST: '',
  WEBAPP_ORIGIN: '',
  TEZRA_APP: false,
  SUBDOMAIN: '',
  APP_ENV: 'production',
  NO_ANALYTICS: false,
  NO_ERROR_REPORTING: false,
  ANALYTICS_KEY: '',
  ANALYTICS_HOST: DEFAULT_ANALYTICS_HOST,
  ERROR_REPORTING_DSN: '',
  ERROR_REPORTING_ORG: 'quillmere',
  COMMIT_SHA: '',
  COMMIT_DATE: '',
  TERMS_OF_USE_URL: 'https://www.quillmere.com/terms-of-use',
  FEEDBACK_ORIGIN: '',
  DEVELOPMENT_BUILD: false,
};

const ORIGIN_KEYS = ['USE_ABSOLUTE_PATH', 'ACCOUNTS_AUTHORITY', 'CONTENT_APP_HOST', 'WEBAPP_ORIGIN', 'ANALYTICS_HOST', 'FEEDBACK_ORIGIN'] as const;

/** Values a production bundle cannot run without. */
const REQUIRED_IN_PRODUCTION = ['USE_ABSOLUTE_PATH', 'ACCOUNTS_AUTHORITY'] as const;

export class BuildValueError extends Error {
  override name = 'BuildValueError';
}

/** A switch is on for "1", "true" or "yes" in any case; anything else is off. */
function parseSwitch(text: string): boolean {
  return ['1', 'true', 'yes'].includes(text.trim().toLowerCase());
}

function isHttpOrigin(text: string): boolean {
  try {
    const url = new URL(text);
    return (url.protocol === 'http:' || url.protocol === 'https:') && !url.username && !url.password;
  } catch {
    return false;
  }
}

/**
 * Builds the web client's values from the build's environment. A production
 * build must name its API origin and identity provider, because the fallbacks
 * that development uses point at loopback and would ship a client that can
 * never sign in.
 */
export function resolveBuildValues(env: Readonly<Record<string, string | undefined>>, mode: BuildMode): BuildValues {
  const defaults: BuildValues = mode === 'production' ? COMMON_DEFAULTS : { ...COMMON_DEFAULTS, ...DEVELOPMENT_BUILD_VALUES };
  const values = { ...defaults, DEVELOPMENT_BUILD: mode !== 'production' };
  const problems: string[] = [];

  for (const key of Object.keys(BUILD_VALUE_ENV_NAMES) as ConfiguredBuildValue[]) {
    const raw = env[BUILD_VALUE_ENV_NAMES[key]];
    if (raw === undefined) continue;
    if (typeof defaults[key] === 'boolean') {
      (values as Record<string, unknown>)[key] = parseSwitch(raw);
    } else {
      // An origin is kept without a trailing slash so that paths can be appended.
      const text = raw.trim();
      (values as Record<string, unknown>)[key] = (ORIGIN_KEYS as readonly string[]).includes(key) ? text.replace(/\/+$/, '') : text;
    }
  }

  for (const key of ORIGIN_KEYS) {
    const value = values[key];
    if (value && !isHttpOrigin(value)) {
      problems.push(`${BUILD_VALUE_ENV_NAMES[key]} must be an http(s) address without credentials`);
    }
  }
  if (mode === 'production') {
    for (const key of REQUIRED_IN_PRODUCTION) {
      if (!values[key]) problems.push(`${BUILD_VALUE_ENV_NAMES[key]} must be set for a production build`);
    }
  }
  if (problems.length > 0) {
    throw new BuildValueError(`Invalid build values: ${problems.join('; ')}`);
  }
  return values;
}
