import quillmereLogo from '../assets/quillmere-logo.svg';
import tezraLogo from '../assets/tezra-logo.svg';
import type { Brand, BrandStyle, CloudNames } from './brandTypes';
import {
  CUSTOMER_SUBDOMAINS,
  customerClientIds,
  customerCloudNames,
  customerInstitutions,
  customerLogos,
  customerStyles,
  type CustomerSubdomain,
} from './customerBrands';

export const SUBDOMAINS = ['app', 'localhost', 'tezra', ...CUSTOMER_SUBDOMAINS] as const;
export type Subdomain = (typeof SUBDOMAINS)[number];

/** The client id of the main web app, also the fallback for any brand key without a row. */
export const DEFAULT_WEB_CLIENT_ID = 'REU5956';
/** The edition web app's client id. */
export const TEZRA_WEB_CLIENT_ID = 'TZW3348';
/** Client ids of the desktop shell, which has no school address and so only two brands. */
export const SHELL_CLIENT_ID = 'ARBMMRFPV';
export const TEZRA_SHELL_CLIENT_ID = 'ZUJVBIJRNXH';

export const domainsToClientId: Readonly<Record<Subdomain, string>> = {
  app: DEFAULT_WEB_CLIENT_ID,
  localhost: DEFAULT_WEB_CLIENT_ID,
  tezra: TEZRA_WEB_CLIENT_ID,
  ...customerClientIds,
};

export const domainsToLogo: Readonly<Record<Subdomain, string>> = {
  app: quillmereLogo,
  localhost: quillmereLogo,
  tezra: tezraLogo,
  ...customerLogos,
};

export const PRODUCT_LOGO: string = quillmereLogo;

export const DEFAULT_STYLE: Readonly<BrandStyle> = {
  '--brand-primary': '209 100% 33%',
  '--brand-secondary': '0 0% 100%',
  '--background': '0 0% 100%',
  '--foreground': '222.2 84% 4.9%',
  // White at both ends: the header of the default brand is plain white.
  '--brand-gradient-start': '0 0% 100%',
  '--brand-gradient-end': '0 0% 100%',
};

export const TEZRA_STYLE: Readonly<BrandStyle> = {
  '--primary': '236 45% 32%',
  '--accent': '236 45% 32%',
  '--primary-foreground': '0 0% 100%',
  '--brand-primary': '0 0% 100%',
  '--brand-secondary': '236 45% 32%',
  '--background': '0 0% 100%',
  '--foreground': '222.2 84% 4.9%',
  '--brand-gradient-start': '236 43.1% 42.7%',
  '--brand-gradient-end': '237 45.2% 24.3%',
};

export const domainsToStyle: Readonly<Record<Subdomain, BrandStyle>> = {
  app: DEFAULT_STYLE,
  localhost: DEFAULT_STYLE,
  tezra: TEZRA_STYLE,
  ...customerStyles,
};

export const DEFAULT_CLOUD_NAMES: Readonly<CloudNames> = {
  MY_PURCHASES: 'My Purchases',
  MY_INTERACTIVE_LOGINS: 'My Interactive Logins',
  MY_CONTENTS: 'My Content',
};

export const domainsToCloudName: Readonly<Partial<Record<Subdomain, CloudNames>>> = {
  tezra: { MY_PURCHASES: 'eBooks', MY_INTERACTIVE_LOGINS: 'Learning Platform Access', MY_CONTENTS: 'My Content' },
  ...customerCloudNames,
};

export const institutionsToSubdomain: Readonly<Record<string, CustomerSubdomain>> = customerInstitutions;

/**
 * A table's row for a key. Keys come from the page's host name and tokens, so
 * only the table's own rows count: "constructor" must not find Object's.
 */
export function rowOf<V>(table: Readonly<Partial<Record<string, V>>>, key: string | null | undefined): V | undefined {
  return key != null && Object.hasOwn(table, key) ? table[key] : undefined;
}

export function getBrandFor(key: string | null | undefined): Brand {
  return {
    logo: rowOf(domainsToLogo, key) ?? PRODUCT_LOGO,
    style: rowOf(domainsToStyle, key) ?? DEFAULT_STYLE,
    name: rowOf(domainsToCloudName, key) ?? DEFAULT_CLOUD_NAMES,
  };
}
