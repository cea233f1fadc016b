/**
 * Host names of the platform. The production and test environments live on two
 * domains with the same sub-hosts, so the helpers that rewrite or recognise
 * platform URLs work from this one table.
 */
export const PRODUCT_DOMAIN = 'quillmere.com';
export const TEST_DOMAIN = 'quillmere-test.com';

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

function hostsOn(domain: string): EnvironmentHosts {
  return {
    api: `api.${domain}`,
    qms: `qms.${domain}`,
    acs: `acs.${domain}`,
    content: `content.${domain}`,
    accounts: `accounts.${domain}`,
    webApp: `app.${domain}`,
  };
}

export const PRODUCTION_HOSTS: EnvironmentHosts = hostsOn(PRODUCT_DOMAIN);
export const TEST_HOSTS: EnvironmentHosts = hostsOn(TEST_DOMAIN);

/** The product's content host, and its test-environment twin. */
export const defaultContentHost = PRODUCTION_HOSTS.content;
export const testContentHost = TEST_HOSTS.content;

/** Host names of the main web app and of the edition brand's web app. */
export const webAppDomain = PRODUCTION_HOSTS.webApp;
export const tezraAppDomain = 'ebooks.tezra.com';
