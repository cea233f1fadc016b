import platformHosts from './platformHosts.json';

/**
 * Host names of the platform. The production and test environments live on two domains with the
 * same sub-hosts, so the helpers that rewrite or recognise platform URLs work from this one
 * table. It is a file of its own because the native build reads it too: the links the program
 * shares and the links its launch-URL classifier recognises name the same hosts.
 */
export const PRODUCT_DOMAIN = platformHosts.domains.production;
export const TEST_DOMAIN = platformHosts.domains.test;

export interface EnvironmentHosts {
  /** The REST API host. */
  api: string;
  /** The content service that names book resources by type and file name. */
  qms: string;
  /** The asset host. */
  acs: string;
  /** The host that actually serves book and media files. */
  content: string;
  /** The identity provider. */
  accounts: string;
  /** The browser web app. */
  webApp: string;
}

export const PRODUCTION_HOSTS: Readonly<EnvironmentHosts> = Object.freeze({ ...platformHosts.production });
export const TEST_HOSTS: Readonly<EnvironmentHosts> = Object.freeze({ ...platformHosts.test });

/** The product's content host, and its test-environment twin. */
export const defaultContentHost = PRODUCTION_HOSTS.content;
export const testContentHost = TEST_HOSTS.content;

/** Host names of the main web app and of the edition brand's web app, with the edition's test twin. */
export const webAppDomain = PRODUCTION_HOSTS.webApp;
export const tezraAppDomain = platformHosts.edition.production;
export const tezraTestAppDomain = platformHosts.edition.test;
