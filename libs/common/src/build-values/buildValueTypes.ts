/**
 * The web client's configuration, fixed when the bundle is built. Empty text
 * means "not set": each reader of a value names its own fallback.
 */
export interface BuildValues {
  /** Origin prefixed to every REST path; empty means the page's own origin. */
  USE_ABSOLUTE_PATH: string;
  /** The identity provider's authority. */
  ACCOUNTS_AUTHORITY: string;
  /** Origin of the host that serves book and media files. */
  CONTENT_APP_HOST: string;
  /** The product's terms-of-use page, which the upload wizard links to. */
  TERMS_OF_USE_URL: string;
  /** Origin of the browser web app, used for the video embed page. */
  WEBAPP_ORIGIN: string;
  /** The edition build switch. */
  TEZRA_APP: boolean;
  /** The brand key; empty means the first label of the page's host name. */
  SUBDOMAIN: string;
  /** Environment name used in share links. */
  APP_ENV: string;
  /** Turns product analytics, and with it error reporting, off. */
  NO_ANALYTICS: boolean;
  /** Turns error reporting off while analytics stays on. */
  NO_ERROR_REPORTING: boolean;
  /** The analytics project key; without one, analytics stays off. */
  ANALYTICS_KEY: string;
  /** The analytics service's endpoint. */
  ANALYTICS_HOST: string;
  /** The error-reporting project address (DSN); without one, error reporting stays off. */
  ERROR_REPORTING_DSN: string;
  /** The error-reporting organisation, used to link reports to analytics persons. */
  ERROR_REPORTING_ORG: string;
  /** Origin of the outside feedback service; empty means no feedback button. */
  FEEDBACK_ORIGIN: string;
  /** The build's short commit id. */
  COMMIT_SHA: string;
  /** The build's commit time as ISO text. */
  COMMIT_DATE: string;
  /**
   * A development or test build, not a release: set from the build's mode, never from a
   * variable. Conveniences for the local platform (its loopback hosts) exist only here.
   */
  DEVELOPMENT_BUILD: boolean;
}

/** The build values that a QM_* variable of the build's environment sets. */
export type ConfiguredBuildValue = Exclude<keyof BuildValues, 'DEVELOPMENT_BUILD'>;

export type BuildMode = 'production' | 'development' | 'test';
